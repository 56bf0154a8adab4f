#include "feature/devices/kx325/ui/main_page.h"

#include <QPointer>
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
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"

namespace brelo::kx325 {

namespace kx325_main_detail {

constexpr FamilyTabSpec kTabs[kTabCount] = {
    {style::kPoeGlyph, texts::kTabPoe}, {style::kNotesGlyph, texts::kTabRouting}, {style::kInfoGlyph, texts::kTabStatus}};
constexpr int kRebootBarSeconds = 4;

}  // namespace kx325_main_detail
namespace kmd = kx325_main_detail;

MainPage::MainPage(QWidget* parent)
    : FamilyPageOf({.prefix = "kx325", .tabs = kmd::kTabs, .menuTip = nullptr, .followRefresh = true}, parent) {}

void MainPage::syncTabBar(int index) {
  if (QWidget* bar = tabBar()) bar->setVisible(m_controller.showsTabBar());
  FamilyMainPage::syncTabBar(index);
}

QWidget* MainPage::makeTab(int index) {
  const DevicePtr device = m_controller.device();
  const auto period = m_controller.refreshPeriod;
  switch (static_cast<Tab>(index)) {
    case Tab::poe: return new OperationPage(device, period, this);
    case Tab::routing: return new RoutingPage(device, period, this);
    case Tab::status: return new StatusPage(device, period, this);
  }
  return nullptr;
}

QList<FamilyMenuEntry> MainPage::menuEntries() const {
  return familyMenuWithManual(kx325::menuEntries(), KebabMenu::manual);
}

QCoro::Task<void> MainPage::runOwnEntry(int entry) {
  handleMenu(static_cast<KebabMenu>(entry));
  co_return;
}

void MainPage::handleMenu(KebabMenu value) {
  const DevicePtr device = m_controller.device();
  switch (value) {
    case KebabMenu::manual:
      startDetached(openManual(device->item.kxId), logTag("manual"));
      break;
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
  const QPointer<FamilyMainPage> frame(this);
  co_await showDialog(frame, dialog);
  if (!self) co_return;
  m_controller.portNamesClosed();
  if (TabPage* tab = shownTab()) tab->redrawNow();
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
