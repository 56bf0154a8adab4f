#include "feature/devices/kx655/ui/main_page.h"

#include <QTimer>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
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
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/icon_names.h"

namespace brelo::kx655 {

namespace main_page_detail {
constexpr FamilyTabSpec kTabs[] = {
    {kIconVideoSettings, kTabTexts[0]}, {kIconInput, kTabTexts[1]}, {kIconOutput, kTabTexts[2]}, {kIconNotes, kTabTexts[3]}};
constexpr int kRebootBarSeconds = 4;
constexpr double kSideInset = 0.02;
}  // namespace main_page_detail
using namespace main_page_detail;

MainPage::MainPage(QWidget* parent)
    : multi_switch::MultiSwitchMainPage(std::make_unique<MainPageController>(), {QStringLiteral("kx655"), QStringLiteral("KX655"), kSideInset},
                                        kTabs, parent) {}

void MainPage::afterStart() {
  const DevicePtr device = controller()->device();
  if (!device->addressError.isEmpty()) context()->showMessage(device->addressError, 4000);
  QPointer<MainPage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->controller()->afterFirstFrame();
  });
}

multi_switch::SwitchTabPage* MainPage::makeTab(int index) {
  const DevicePtr device = controller()->device();
  StreamCache& cache = device->streamCache ? *device->streamCache : StreamCache::instance();
  switch (static_cast<Tab>(index)) {
    case Tab::operation: return new OperationPage(device, cache, this);
    case Tab::inputs: return new InputsPage(device, cache, this);
    case Tab::outputs: return new OutputsPage(device, this);
    case Tab::status: return new StatusPage(device, this);
  }
  return nullptr;
}

QList<multi_switch::MultiSwitchMainPage::MenuItem> MainPage::menuItems() const {
  QList<MenuItem> out;
  for (const MenuEntry& entry : controller()->menu()) out << MenuItem{static_cast<int>(entry.value), entry.text};
  return out;
}

void MainPage::handleMenu(KebabMenu value) {
  const DevicePtr device = controller()->device();
  switch (value) {
    case KebabMenu::about:
      openAbout();
      break;
    case KebabMenu::manual:
      openManual();
      break;
    case KebabMenu::filterPorts:
      startDetached(runFilter(), QStringLiteral("KX655 filter"));
      break;
    case KebabMenu::reboot:
      startDetached(runReboot(), QStringLiteral("KX655 reboot"));
      break;
    case KebabMenu::streamSettings:
      startDetached(runEditor(new StreamSettingsPage(device, context())), QStringLiteral("KX655 stream settings"));
      break;
    case KebabMenu::switchManagement:
      startDetached(runEditor(new SwitchManagementPage(device)), QStringLiteral("KX655 switch management"));
      break;
    case KebabMenu::editModeAlias:
      startDetached(runPresetNames(), QStringLiteral("KX655 preset names"));
      break;
    case KebabMenu::portInfo:
      // Closing it leaves the pending indicator on until the next poll.
      startDetached(runEditor(new PortNameChangePage(device), true), QStringLiteral("KX655 port management"));
      break;
    case KebabMenu::manageUsers:
      startDetached(runManageUsers(), QStringLiteral("KX655 manage users"));
      break;
  }
}

QCoro::Task<void> MainPage::runEditor(Page* page, bool awaitPoll) {
  QPointer<MainPage> self(this);
  const bool shown = co_await runPage(page, awaitPoll);
  if (shown && self) Q_EMIT self->dialogClosed();
}

QCoro::Task<void> MainPage::runPresetNames() {
  QPointer<MainPage> self(this);
  const DevicePtr device = controller()->device();
  device->pauseTimer = true;
  auto* dialog = new ModeNameSetupAlertDialog(device, context(), this);
  co_await runDialog(dialog);
  device->refresh.increment();
  device->pauseTimer = false;
  if (self) Q_EMIT self->dialogClosed();
}

QCoro::Task<void> MainPage::runManageUsers() {
  QPointer<MainPage> self(this);
  const DevicePtr device = controller()->device();
  // The dialog holds the polls off itself while it is open.
  auto* dialog = new ManageUsersAlertDialog(device, context(), this);
  co_await runDialog(dialog);
  // An account added or edited shows at once, not at the next poll.
  device->refresh.increment();
  if (self) Q_EMIT self->dialogClosed();
}

QCoro::Task<void> MainPage::runFilter() {
  QPointer<MainPage> self(this);
  // The dialog's state holds the polls off while it is open.
  auto* dialog = new FilterDialog(controller()->device(), this);
  co_await runDialog(dialog);
  if (self) Q_EMIT self->dialogClosed();
}

QCoro::Task<void> MainPage::runReboot() {
  QPointer<MainPage> self(this);
  const DevicePtr device = controller()->device();
  const std::optional<bool> answer = co_await askConfirmation(self.data(), QLatin1String(kRebootQuestion));
  if (!self) {
    if (answer.value_or(false)) device->reboot();
    co_return;
  }
  const QString tag = device->item.tag;
  const RebootOutcome outcome = controller()->reboot(answer);
  if (!isMounted()) co_return;
  if (outcome == RebootOutcome::rebooting) {
    Q_EMIT rebootHandled(outcome);
    co_await closePage();
    showRSnackbar(QLatin1String(kRebootingPrefix) + tag, kRebootBarSeconds);
    co_return;
  }
  if (outcome == RebootOutcome::failed) context()->showMessage(QLatin1String(kRebootFailed), kRebootBarSeconds * 1000);
  Q_EMIT rebootHandled(outcome);
}

}  // namespace brelo::kx655
