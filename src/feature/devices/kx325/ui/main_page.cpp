#include "feature/devices/kx325/ui/main_page.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoroSignal>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/ui/kx325_style.h"
#include "feature/devices/kx325/ui/operation_page.h"
#include "feature/devices/kx325/ui/port_name_change_modal_325.h"
#include "feature/devices/kx325/ui/routing_page.h"
#include "feature/devices/kx325/ui/routing_wizard_page.h"
#include "feature/devices/kx325/ui/status_page.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/shell/family_page_bars.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

namespace brelo::kx325 {

namespace kx325_main_detail {

constexpr FamilyTabSpec kTabs[kTabCount] = {
    {style::kPoeGlyph, texts::kTabPoe}, {style::kNotesGlyph, texts::kTabRouting}, {style::kInfoGlyph, texts::kTabStatus}};
constexpr int kRebootBarSeconds = 4;
constexpr int kMenuEntryHeight = 48;

}  // namespace kx325_main_detail
namespace kmd = kx325_main_detail;

MainPage::MainPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("kx325MainPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  m_body = new QVBoxLayout;
  col->addLayout(m_body, 1);
  m_tabBar = new FamilyTabBar(QStringLiteral("kx325"), kmd::kTabs, this);
  connect(m_tabBar, &FamilyTabBar::tabClicked, this, [this](int i) { m_controller.selectTab(i); });
  col->addWidget(m_tabBar);

  m_actions = new FamilyTopBarActions(QStringLiteral("kx325"), QString(), this);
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
  setWindowTitle(m_controller.title());
  QPointer<MainPage> self(this);
  connect(&device->refresh, &IntNotifier::changed, this, [self] {
    if (!self) return;
    self->setWindowTitle(self->m_controller.title());
    self->refreshBar();
  });
  showTab(m_controller.tab());
}

void MainPage::handleLeft(const RouteResult& result) {
  Q_UNUSED(result);
  if (m_dialog) m_dialog->close();
  m_controller.dispose();
}

void MainPage::refreshBar() {
  m_tabBar->setVisible(m_controller.showsTabBar());
  m_tabBar->sync(m_controller.tab());
}

void MainPage::showTab(int index) {
  refreshBar();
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
    case Tab::poe: tab = new OperationPage(device, period, this); break;
    case Tab::routing: tab = new RoutingPage(device, period, this); break;
    case Tab::status: tab = new StatusPage(device, period, this); break;
  }
  if (!tab) return;
  m_tab = tab;
  m_body->addWidget(tab);
}

QMenu* MainPage::buildMenu() {
  if (m_menu) m_menu->deleteLater();
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("kx325MenuList"));
  m_menu->setStyleSheet(QStringLiteral("QMenu::item{min-height:%1px;padding:0 24px;}").arg(kmd::kMenuEntryHeight));
  for (const MenuEntry& entry : menuEntries()) {
    QAction* a = m_menu->addAction(entry.text);
    const KebabMenu value = entry.value;
    connect(a, &QAction::triggered, this, [this, value] { handleMenu(value); });
  }
  return m_menu;
}

void MainPage::handleMenu(KebabMenu value) {
  const DevicePtr device = m_controller.device();
  switch (value) {
    case KebabMenu::manual: {
      auto open = [](const PdfManual& manual) {
        if (AppShell* shell = AppShell::instance())
          startDetached(shell->openPdfViewer(manual.path, manual.title), QStringLiteral("KX325 manual"));
      };
      startDetached(getPdf(device->item.kxId, open), QStringLiteral("KX325 manual"));
      break;
    }
    case KebabMenu::portInfo:
      if (isMounted()) startDetached(runPortNames(), QStringLiteral("KX325 port names"));
      break;
    case KebabMenu::routingWizard:
      startDetached(runWizard(), QStringLiteral("KX325 wizard"));
      break;
    case KebabMenu::reboot:
      startDetached(runReboot(), QStringLiteral("KX325 reboot"));
      break;
  }
}

QCoro::Task<void> MainPage::runPortNames() {
  QPointer<MainPage> self(this);
  const int width = window() ? window()->width() : this->width();
  auto* dialog = new PortNameChangeModal325(m_controller.device(), context(), width, this);
  m_dialog = dialog;
  co_await showDialogAndWait(dialog);
  if (dialog) dialog->deleteLater();
  if (!self) co_return;
  m_controller.portNamesClosed();
  if (m_tab) m_tab->redrawNow();
  Q_EMIT dialogClosed();
}

QCoro::Task<void> MainPage::runWizard() {
  QPointer<MainPage> self(this);
  m_controller.wizardOpened();
  auto* page = new RoutingWizardPage(m_controller.device());
  m_wizard = page;
  // The wizard's outcome shows in this page's bar.
  connect(page->wizard(), &RoutingWizard::message, this, [this](const QString& text) { context()->showMessage(text); });
  if (Navigator* nav = Navigator::of(this)) {
    co_await nav->pushPage(page, RouteArgs{});
  } else {
    // Without a navigator (tests, gallery) the wizard runs as its own window until it asks to close.
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->show();
    const QPointer<RoutingWizardPage> guard(page);
    connect(page, &RoutingWizardPage::closeRequested, page, [guard] {
      if (guard) guard->close();
    });
    co_await qCoro(page, &QObject::destroyed);
  }
  if (!self) co_return;
  m_controller.wizardClosed();
  showTab(m_controller.tab());
  Q_EMIT wizardClosed();
}

QCoro::Task<void> MainPage::runReboot() {
  QPointer<MainPage> self(this);
  const QString question = QString::fromLatin1(texts::kRebootQuestion);
  const std::optional<bool> answer = co_await askConfirmation(self.data(), question);
  if (!self) co_return;
  const RebootOutcome outcome = co_await m_controller.reboot(answer);
  if (!self || !isMounted()) co_return;
  const QString message = m_controller.rebootMessage(outcome);
  if (outcome == RebootOutcome::rebooting) {
    Q_EMIT rebootHandled(outcome);
    if (Navigator* nav = Navigator::of(this)) co_await nav->pop();
    showRSnackbar(message, kmd::kRebootBarSeconds);
    co_return;
  }
  if (outcome == RebootOutcome::failed) context()->showMessage(message, kmd::kRebootBarSeconds * 1000);
  Q_EMIT rebootHandled(outcome);
}

}  // namespace brelo::kx325
