#include "feature/devices/kx519/ui/main_page.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/ui/inputs_page.h"
#include "feature/devices/kx519/ui/kx519_ui_style.h"
#include "feature/devices/kx519/ui/operation_page.h"
#include "feature/devices/kx519/ui/outputs_page.h"
#include "feature/devices/kx519/ui/status_page.h"
#include "feature/devices/kx519/ui/widgets/manage_users_alert_dialog.h"
#include "feature/devices/kx519/ui/widgets/mode_name_setup_alert_dialog.h"
#include "feature/devices/kx519/ui/widgets/port_name_change.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

namespace brelo::kx519 {

namespace main_page_detail {

constexpr FamilyTabSpec kTabs[kTabCount] = {{"\u2699", texts::kTabOperation},
                                            {"\u21E5", texts::kTabInputs},
                                            {"\u21A6", texts::kTabOutputs},
                                            {"\u2630", texts::kTabStatus}};

constexpr int kRebootBarSeconds = 4;
constexpr int kMenuEntryHeight = 48;

QCoro::Task<void> waitAndClose(QPointer<MainPage> page, QPointer<QDialog> dialog, bool pausePolling, DevicePtr device) {
  co_await showDialogAndWait(dialog.data());
  if (dialog) dialog->deleteLater();
  device->refresh.increment();
  if (pausePolling) device->pauseTimer = false;
  if (page) Q_EMIT page->dialogClosed();
}

}  // namespace main_page_detail
using namespace main_page_detail;

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("kx519MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  m_tabBar = new FamilyTabBar(QStringLiteral("kx519"), kTabs, this);
  connect(m_tabBar, &FamilyTabBar::tabClicked, this, [this](int i) { m_controller.selectTab(i); });
  col->addWidget(m_tabBar);

  m_actions = new FamilyTopBarActions(QStringLiteral("kx519"), QLatin1String(texts::kMenuTip), this);
  setTopBarActions(m_actions);
  connect(m_actions, &FamilyTopBarActions::menuClicked, this, [this] { m_actions->popup(buildMenu()); });
  connect(&m_controller, &MainPageController::tabChanged, this, [this](int i) { showTab(i); });
}

MainPage::~MainPage() {
  // A page deleted without being left still saves and lets go of the switch.
  if (m_controller.device() && !m_controller.disposed() && isMounted()) m_controller.dispose();
}

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  const DevicePtr device = m_controller.device();
  // The spinner follows this driver, so it is made once the driver is known.
  m_indicator = m_actions->showIndicator(device.get());
  setWindowTitle(device->item.tag);
  QPointer<MainPage> self(this);
  connect(&device->refresh, &IntNotifier::changed, this, [self] {
    if (self) self->setWindowTitle(self->m_controller.device()->item.tag);
  });
  showTab(m_controller.tab());
}

void MainPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  if (m_dialog) m_dialog->close();
  m_controller.dispose();
}

void MainPage::showTab(int index) {
  m_tabBar->sync(index);
  // Only the shown tab lives: the old one goes, and with it its timer's page.
  if (m_tab) {
    m_body->removeWidget(m_tab);
    m_tab->hide();
    m_tab->deleteLater();
    m_tab = nullptr;
  }
  const DevicePtr device = m_controller.device();
  const auto period = m_controller.refreshPeriod;
  TabPage* tab = nullptr;
  switch (static_cast<Tab>(index)) {
    case Tab::operation: tab = new OperationPage(device, period, this); break;
    case Tab::inputs: tab = new InputsPage(device, period, this); break;
    case Tab::outputs: tab = new OutputsPage(device, period, this); break;
    case Tab::status: tab = new StatusPage(device, period, this); break;
  }
  if (!tab) return;
  // The tab's messages (a failed write) show in this page's bar.
  connect(tab->context(), &PageContext::messageRequested, this,
          [this](const QString& text, int ms) { context()->showMessage(text, ms); });
  m_tab = tab;
  m_body->addWidget(tab);
}

QMenu* MainPage::buildMenu() {
  if (m_menu) m_menu->deleteLater();
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("kx519MenuList"));
  // Entries 48 pixels high.
  m_menu->setStyleSheet(QStringLiteral("QMenu::item{min-height:%1px;padding:0 24px;}").arg(kMenuEntryHeight));
  for (const MenuEntry& entry : m_controller.menu()) {
    QAction* a = m_menu->addAction(entry.text);
    const KebabMenu value = entry.value;
    a->setData(static_cast<int>(value));
    connect(a, &QAction::triggered, this, [this, value] { handleMenu(value); });
  }
  return m_menu;
}

template <typename D>
void MainPage::openTracked(D* dialog, bool pausePolling) {
  const DevicePtr device = m_controller.device();
  if (pausePolling) device->pauseTimer = true;
  m_dialog = dialog;
  startDetached(waitAndClose(this, QPointer<QDialog>(dialog), pausePolling, device), QStringLiteral("KX519 dialog"));
}

void MainPage::handleMenu(KebabMenu value) {
  const DevicePtr device = m_controller.device();
  switch (value) {
    case KebabMenu::about:
      if (AppShell* shell = AppShell::instance()) startDetached(shell->showAbout(), QStringLiteral("KX519 about"));
      break;
    case KebabMenu::manual: {
      auto open = [](const PdfManual& manual) {
        if (AppShell* shell = AppShell::instance())
          startDetached(shell->openPdfViewer(manual.path, manual.title), QStringLiteral("KX519 manual"));
      };
      startDetached(getPdf(device->item.kxId, open), QStringLiteral("KX519 manual"));
      break;
    }
    case KebabMenu::portInfo:
      openTracked(new PortNameChangeModalSwitch(device, context(), this), false);
      break;
    case KebabMenu::editModeAlias:
      openTracked(new ModeNameSetupAlertDialog(device, this), true);
      break;
    case KebabMenu::manageUsers:
      openTracked(new ManageUsersAlertDialog(device, context(), this), false);
      break;
    case KebabMenu::showAll:
      toggleShowAll(*device);
      break;
    case KebabMenu::reboot:
      startDetached(runReboot(), QStringLiteral("KX519 reboot"));
      break;
  }
}

QCoro::Task<void> MainPage::runReboot() {
  QPointer<MainPage> self(this);
  const DevicePtr device = m_controller.device();
  const std::optional<bool> answer = co_await askConfirmation(self.data(), QLatin1String(texts::kRebootConfirm));
  // A confirmed reboot is still requested when the page has gone meanwhile.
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
    showRSnackbar(QLatin1String(texts::kRebooting) + tag, kRebootBarSeconds);
    co_return;
  }
  if (outcome == RebootOutcome::failed) context()->showMessage(QLatin1String(texts::kRebootFailed), kRebootBarSeconds * 1000);
  Q_EMIT rebootHandled(outcome);
}

}  // namespace brelo::kx519
