#include "feature/devices/kx519/ui/main_page.h"

#include <QDialog>
#include <QPointer>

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
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/navigator.h"
#include "widgets/theme.h"
#include "widgets/icon_names.h"

namespace brelo::kx519 {

namespace main_page_detail {

constexpr FamilyTabSpec kTabs[kTabCount] = {{kIconVideoSettings, texts::kTabOperation},
                                            {kIconInput, texts::kTabInputs},
                                            {kIconOutput, texts::kTabOutputs},
                                            {kIconNotes, texts::kTabStatus}};

constexpr int kRebootBarSeconds = 4;

}  // namespace main_page_detail
using namespace main_page_detail;

MainPage::MainPage(QWidget* parent)
    : FamilyPageOf({.prefix = "kx519", .tabs = kTabs, .menuTip = texts::kMenuTip, .followRefresh = true}, parent) {}

QWidget* MainPage::makeTab(int index) {
  // Only the shown tab lives: with the old one goes its timer's page.
  const DevicePtr device = m_controller.device();
  const auto period = m_controller.refreshPeriod;
  TabPage* tab = nullptr;
  switch (static_cast<Tab>(index)) {
    case Tab::operation: tab = new OperationPage(device, period, this); break;
    case Tab::inputs: tab = new InputsPage(device, period, this); break;
    case Tab::outputs: tab = new OutputsPage(device, period, this); break;
    case Tab::status: tab = new StatusPage(device, period, this); break;
  }
  if (!tab) return nullptr;
  // The tab's messages (a failed write) show in this page's bar.
  connect(tab->context(), &PageContext::messageRequested, this,
          [this](const QString& text, int ms) { context()->showMessage(text, ms); });
  return tab;
}

// The menu as the driver's privilege and options make it when it opens.
QList<FamilyMenuEntry> MainPage::menuEntries() const {
  return familyMenuWithManual(m_controller.menu(), KebabMenu::manual);
}

QCoro::Task<void> MainPage::runOwnEntry(int entry) {
  handleMenu(static_cast<KebabMenu>(entry));
  co_return;
}

QCoro::Task<void> MainPage::runTracked(QDialog* dialog, bool pausePolling) {
  QPointer<MainPage> self(this);
  const DevicePtr device = m_controller.device();
  if (pausePolling) device->pauseTimer = true;
  const QPointer<FamilyMainPage> frame(this);
  co_await showDialog(frame, dialog);
  device->refresh.increment();
  if (pausePolling) device->pauseTimer = false;
  if (self) Q_EMIT self->dialogClosed();
}

void MainPage::handleMenu(KebabMenu value) {
  const DevicePtr device = m_controller.device();
  switch (value) {
    case KebabMenu::about:
      if (AppShell* shell = AppShell::instance()) startDetached(shell->showAbout(), QStringLiteral("KX519 about"));
      break;
    case KebabMenu::manual:
      startDetached(openManual(device->item.kxId), logTag("manual"));
      break;
    case KebabMenu::portInfo:
      startDetached(runTracked(new PortNameChangeModalSwitch(device, context(), this), false), logTag("dialog"));
      break;
    case KebabMenu::editModeAlias:
      startDetached(runTracked(new ModeNameSetupAlertDialog(device, this), true), logTag("dialog"));
      break;
    case KebabMenu::manageUsers:
      startDetached(runTracked(new ManageUsersAlertDialog(device, context(), this), false), logTag("dialog"));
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
