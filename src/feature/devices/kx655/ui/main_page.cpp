#include "feature/devices/kx655/ui/main_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/stream_cache.h"
#include "feature/devices/kx655/ui/filter_dialog.h"
#include "feature/devices/kx655/ui/inputs_page.h"
#include "feature/devices/kx655/ui/operation_page.h"
#include "feature/devices/kx655/ui/outputs_page.h"
#include "feature/devices/kx655/ui/port_name_change_page.h"
#include "feature/devices/kx655/ui/status_page.h"
#include "feature/devices/kx655/ui/stream_settings_page.h"
#include "feature/devices/kx655/ui/switch_management_page.h"
#include "feature/devices/kx655/ui/widgets/manage_users_alert_dialog.h"
#include "feature/devices/kx655/ui/widgets/mode_name_setup_alert_dialog.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

namespace brelo::kx655 {

namespace main_page_detail {
constexpr FamilyTabSpec kTabs[] = {
    {"\u2699", kTabTexts[0]}, {"\u21E5", kTabTexts[1]}, {"\u21A6", kTabTexts[2]}, {"\u2630", kTabTexts[3]}};
constexpr int kRebootBarSeconds = 4;
constexpr int kMenuEntryHeight = 48;
}  // namespace main_page_detail
using namespace main_page_detail;

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("kx655MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  m_tabBar = new FamilyTabBar(QStringLiteral("kx655"), kTabs, this);
  connect(m_tabBar, &FamilyTabBar::tabClicked, this, [this](int i) { m_controller.selectTab(i); });
  col->addWidget(m_tabBar);

  m_actions = new FamilyTopBarActions(QStringLiteral("kx655"), QString(), this);
  setTopBarActions(m_actions);
  connect(m_actions, &FamilyTopBarActions::menuClicked, this, [this] { m_actions->popup(buildMenu()); });
  connect(&m_controller, &MainPageController::tabChanged, this, [this](int i) { showTab(i); });
}

MainPage::~MainPage() {
  if (m_controller.device() && !m_controller.disposed() && isMounted()) m_controller.dispose();
}

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  const DevicePtr device = m_controller.device();
  m_indicator = m_actions->showIndicator(device.get());
  setWindowTitle(device->item.tag);
  if (!device->addressError.isEmpty()) context()->showMessage(device->addressError, 4000);
  // The Status tab comes and goes with the switch count.
  connect(&device->refresh, &IntNotifier::changed, this, [this] { syncTabButtons(); });
  showTab(m_controller.tab());
}

void MainPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  if (m_dialog) m_dialog->close();
  m_controller.dispose();
}

void MainPage::syncTabButtons() {
  const int count = m_controller.tabCount();
  m_tabBar->sync(m_controller.tab(), count);
}

void MainPage::showTab(int index) {
  syncTabButtons();
  const DevicePtr device = m_controller.device();
  TabPage* tab = nullptr;
  StreamCache& cache = device->streamCache ? *device->streamCache : StreamCache::instance();
  switch (static_cast<Tab>(index)) {
    case Tab::operation: tab = new OperationPage(device, cache, this); break;
    case Tab::inputs: tab = new InputsPage(device, cache, this); break;
    case Tab::outputs: tab = new OutputsPage(device, this); break;
    case Tab::status: tab = new StatusPage(device, this); break;
  }
  // The new tab's previews take their streams before the old tab gives its
  // back, so a stream shown on both keeps its player.
  if (m_tab) {
    m_body->removeWidget(m_tab);
    m_tab->hide();
    delete m_tab.data();
  }
  m_tab = tab;
  if (tab) m_body->addWidget(tab);
}

QMenu* MainPage::buildMenu() {
  if (m_menu) m_menu->deleteLater();
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("kx655MenuList"));
  m_menu->setStyleSheet(QStringLiteral("QMenu::item{min-height:%1px;padding:0 24px;}").arg(kMenuEntryHeight));
  for (const MenuEntry& entry : m_controller.menu()) {
    QAction* a = m_menu->addAction(entry.text);
    const KebabMenu value = entry.value;
    a->setData(static_cast<int>(value));
    connect(a, &QAction::triggered, this, [this, value] { handleMenu(value); });
  }
  return m_menu;
}

void MainPage::handleMenu(KebabMenu value) {
  const DevicePtr device = m_controller.device();
  switch (value) {
    case KebabMenu::about:
      if (AppShell* shell = AppShell::instance()) startDetached(shell->showAbout(), QStringLiteral("KX655 about"));
      break;
    case KebabMenu::manual: {
      auto open = [](const PdfManual& manual) {
        if (AppShell* shell = AppShell::instance())
          startDetached(shell->openPdfViewer(manual.path, manual.title), QStringLiteral("KX655 manual"));
      };
      startDetached(getPdf(device->item.kxId, open), QStringLiteral("KX655 manual"));
      break;
    }
    case KebabMenu::filterPorts:
      startDetached(runFilter(), QStringLiteral("KX655 filter"));
      break;
    case KebabMenu::reboot:
      startDetached(runReboot(), QStringLiteral("KX655 reboot"));
      break;
    case KebabMenu::streamSettings:
      startDetached(runPage(new StreamSettingsPage(device)), QStringLiteral("KX655 stream settings"));
      break;
    case KebabMenu::switchManagement:
      startDetached(runPage(new SwitchManagementPage(device)), QStringLiteral("KX655 switch management"));
      break;
    case KebabMenu::editModeAlias:
      startDetached(runPresetNames(), QStringLiteral("KX655 preset names"));
      break;
    case KebabMenu::portInfo:
      // Closing it leaves the pending indicator on until the next poll.
      startDetached(runPage(new PortNameChangePage(device), true), QStringLiteral("KX655 port management"));
      break;
    case KebabMenu::manageUsers:
      startDetached(runManageUsers(), QStringLiteral("KX655 manage users"));
      break;
  }
}

QCoro::Task<void> MainPage::runPage(Page* page, bool awaitPoll) {
  QPointer<MainPage> self(this);
  const DevicePtr device = m_controller.device();
  Navigator* nav = Navigator::of(this);
  if (!nav) {
    delete page;
    co_return;
  }
  // Polls wait while the editor is open; the tabs redraw once it is closed.
  device->pauseTimer = true;
  m_dialog = page;
  co_await nav->pushPage(page);
  device->pauseTimer = false;
  if (awaitPoll) device->refresh.setValue(0);
  else device->refresh.increment();
  if (self) Q_EMIT self->dialogClosed();
}

QCoro::Task<void> MainPage::runPresetNames() {
  QPointer<MainPage> self(this);
  const DevicePtr device = m_controller.device();
  device->pauseTimer = true;
  QPointer<ModeNameSetupAlertDialog> dialog = new ModeNameSetupAlertDialog(device, context(), this);
  m_dialog = dialog.data();
  co_await showDialogAndWait(dialog.data());
  if (dialog) dialog->deleteLater();
  device->refresh.increment();
  device->pauseTimer = false;
  if (self) Q_EMIT self->dialogClosed();
}

QCoro::Task<void> MainPage::runManageUsers() {
  QPointer<MainPage> self(this);
  // The dialog holds the polls off itself while it is open.
  QPointer<ManageUsersAlertDialog> dialog = new ManageUsersAlertDialog(m_controller.device(), context(), this);
  m_dialog = dialog.data();
  co_await showDialogAndWait(dialog.data());
  if (dialog) dialog->deleteLater();
  if (self) Q_EMIT self->dialogClosed();
}

QCoro::Task<void> MainPage::runFilter() {
  QPointer<MainPage> self(this);
  const DevicePtr device = m_controller.device();
  // The dialog's state holds the polls off while it is open.
  QPointer<FilterDialog> dialog = new FilterDialog(device, this);
  m_dialog = dialog.data();
  co_await showDialogAndWait(dialog.data());
  if (dialog) dialog->deleteLater();
  if (self) Q_EMIT self->dialogClosed();
}

QCoro::Task<void> MainPage::runReboot() {
  QPointer<MainPage> self(this);
  const DevicePtr device = m_controller.device();
  const std::optional<bool> answer = co_await askConfirmation(self.data(), QLatin1String(kRebootQuestion));
  if (!self) {
    if (answer.value_or(false)) device->reboot();
    co_return;
  }
  const QString tag = device->item.tag;
  const RebootOutcome outcome = m_controller.reboot(answer);
  if (!isMounted()) co_return;
  if (outcome == RebootOutcome::rebooting) {
    Q_EMIT rebootHandled(outcome);
    if (Navigator* nav = Navigator::of(this)) {
      co_await nav->pop();
    } else if (AppShell* shell = AppShell::instance()) {
      shell->pop(std::nullopt);
    }
    showRSnackbar(QLatin1String(kRebootingPrefix) + tag, kRebootBarSeconds);
    co_return;
  }
  if (outcome == RebootOutcome::failed) context()->showMessage(QLatin1String(kRebootFailed), kRebootBarSeconds * 1000);
  Q_EMIT rebootHandled(outcome);
}

}  // namespace brelo::kx655
