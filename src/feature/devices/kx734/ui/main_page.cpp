#include "feature/devices/kx734/ui/main_page.h"

#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "feature/devices/kx734/constants.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/kx734/ui/filter_dialog.h"
#include "feature/devices/kx734/ui/inputs_page.h"
#include "feature/devices/kx734/ui/operation_page.h"
#include "feature/devices/kx734/ui/outputs_page.h"
#include "feature/devices/kx734/ui/switch_management_page.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/navigator.h"

namespace brelo::kx734 {

namespace main_page_detail {
constexpr FamilyTabSpec kTabs[kTabCount] = {{"\u2699", kTabTexts[0]}, {"\u21E5", kTabTexts[1]}, {"\u21A6", kTabTexts[2]}};
constexpr int kMessageSeconds = 4;
constexpr int kMenuEntryHeight = 48;
constexpr double kSideInset = 0.02;

// The port table editor is not on this page yet.
bool offered(KebabMenu value) { return value != KebabMenu::portInfo; }
}  // namespace main_page_detail
using namespace main_page_detail;

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("kx734MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  m_tabBar = new FamilyTabBar(QStringLiteral("kx734"), kTabs, this);
  connect(m_tabBar, &FamilyTabBar::tabClicked, this, [this](int i) { m_controller.selectTab(i); });
  col->addWidget(m_tabBar);

  m_actions = new FamilyTopBarActions(QStringLiteral("kx734"), QString(), this);
  setTopBarActions(m_actions);
  connect(m_actions, &FamilyTopBarActions::menuClicked, this, [this] { m_actions->popup(buildMenu()); });
  connect(&m_controller, &MainPageController::tabChanged, this, [this](int i) { showTab(i); });
}

MainPage::~MainPage() {
  // A page deleted without being left still saves and lets go of the switches.
  if (m_controller.device() && !m_controller.disposed() && isMounted()) m_controller.dispose();
}

void MainPage::start(const RouteArgs& args) {
  m_controller.start(args.deviceArgs(), context());
  const DevicePtr device = m_controller.device();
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

void MainPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  const int inset = static_cast<int>(width() * kSideInset);
  m_body->setContentsMargins(inset, 0, inset, 0);
}

void MainPage::showTab(int index) {
  m_tabBar->sync(index);
  if (m_tab) {
    m_body->removeWidget(m_tab);
    m_tab->hide();
    m_tab->deleteLater();
    m_tab = nullptr;
  }
  const DevicePtr device = m_controller.device();
  TabPage* tab = nullptr;
  switch (static_cast<Tab>(index)) {
    case Tab::operation: tab = new OperationPage(device, this); break;
    case Tab::inputs: tab = new InputsPage(device, this); break;
    case Tab::outputs: tab = new OutputsPage(device, this); break;
  }
  if (!tab) return;
  m_tab = tab;
  m_body->addWidget(tab);
}

QMenu* MainPage::buildMenu() {
  if (m_menu) m_menu->deleteLater();
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("kx734MenuList"));
  m_menu->setStyleSheet(QStringLiteral("QMenu::item{min-height:%1px;padding:0 24px;}").arg(kMenuEntryHeight));
  for (const MenuEntry& entry : m_controller.menu()) {
    if (!offered(entry.value)) continue;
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
      if (AppShell* shell = AppShell::instance()) startDetached(shell->showAbout(), QStringLiteral("KX734 about"));
      break;
    case KebabMenu::manual: {
      auto open = [](const PdfManual& manual) {
        if (AppShell* shell = AppShell::instance())
          startDetached(shell->openPdfViewer(manual.path, manual.title), QStringLiteral("KX734 manual"));
      };
      startDetached(getPdf(device->item.kxId, open), QStringLiteral("KX734 manual"));
      break;
    }
    case KebabMenu::saveConfig:
      startDetached(runSave(), QStringLiteral("KX734 save configuration"));
      return;
    case KebabMenu::reboot:
      startDetached(runReboot(), QStringLiteral("KX734 reboot"));
      return;
    case KebabMenu::toggleSwitchIds:
      toggleSwitchIds(*device);
      break;
    case KebabMenu::filterPorts:
      startDetached(runFilter(), QStringLiteral("KX734 filter"));
      return;
    case KebabMenu::switchManagement:
      startDetached(runPage(new SwitchManagementPage(device)), QStringLiteral("KX734 switch management"));
      return;
    case KebabMenu::portInfo:
      break;
  }
  Q_EMIT menuHandled(value);
}

QCoro::Task<void> MainPage::runPage(Page* page) {
  QPointer<MainPage> self(this);
  const DevicePtr device = m_controller.device();
  Navigator* nav = Navigator::of(this);
  if (!nav) {
    delete page;
    co_return;
  }
  // Polls wait while the page is open; the tabs redraw once it is closed.
  device->pauseTimer = true;
  m_dialog = page;
  co_await nav->pushPage(page);
  device->refresh.increment();
  device->pauseTimer = false;
  if (self) Q_EMIT self->menuHandled(KebabMenu::switchManagement);
}

QCoro::Task<void> MainPage::runFilter() {
  QPointer<MainPage> self(this);
  const DevicePtr device = m_controller.device();
  // Polls wait while the flags are being edited.
  device->pauseTimer = true;
  QPointer<FilterDialog> dialog = new FilterDialog(device, this);
  m_dialog = dialog.data();
  co_await showDialogAndWait(dialog.data());
  if (dialog) dialog->deleteLater();
  device->pauseTimer = false;
  if (!self || !isMounted()) co_return;
  if (m_tab) m_tab->update();
  Q_EMIT menuHandled(KebabMenu::filterPorts);
}

QCoro::Task<void> MainPage::runSave() {
  QPointer<MainPage> self(this);
  const DevicePtr device = m_controller.device();
  const QString message = co_await saveConfigurationMessage(*device);
  if (!self || !isMounted()) co_return;
  context()->showMessage(message, kMessageSeconds * 1000);
  Q_EMIT menuHandled(KebabMenu::saveConfig);
}

QCoro::Task<void> MainPage::runReboot() {
  QPointer<MainPage> self(this);
  const std::optional<bool> answer = co_await askConfirmation(self.data(), QLatin1String(texts::kRebootQuestion));
  if (!self || !isMounted()) co_return;
  if (!answer.value_or(false)) {
    Q_EMIT menuHandled(KebabMenu::reboot);
    co_return;
  }
  const RebootReport report = m_controller.reboot();
  if (!report.closePage) {
    context()->showMessage(report.message, kMessageSeconds * 1000);
    Q_EMIT menuHandled(KebabMenu::reboot);
    co_return;
  }
  Q_EMIT menuHandled(KebabMenu::reboot);
  if (Navigator* nav = Navigator::of(this)) {
    co_await nav->pop();
  } else if (AppShell* shell = AppShell::instance()) {
    shell->pop(std::nullopt);
  }
  showRSnackbar(report.message, kMessageSeconds);
}

}  // namespace brelo::kx734
