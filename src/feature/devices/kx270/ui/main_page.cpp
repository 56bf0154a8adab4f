#include "feature/devices/kx270/ui/main_page.h"

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/ui/filter_dialog.h"
#include "feature/devices/kx270/ui/inputs_page.h"
#include "feature/devices/kx270/ui/operation_page.h"
#include "feature/devices/kx270/ui/outputs_page.h"
#include "feature/devices/kx270/ui/port_name_change_page.h"
#include "feature/devices/kx270/ui/switch_management_page.h"
#include "widgets/shell/confirmation_dialog.h"

namespace brelo::kx270 {

namespace main_page_detail {
constexpr FamilyTabSpec kTabs[kTabCount] = {{"\u2699", kTabTexts[0]}, {"\u21E5", kTabTexts[1]}, {"\u21A6", kTabTexts[2]}};
constexpr int kMessageSeconds = 4;
constexpr double kSideInset = 0.02;
}  // namespace main_page_detail
using namespace main_page_detail;

MainPage::MainPage(QWidget* parent)
    : multi_switch::MultiSwitchMainPage(std::make_unique<MainPageController>(),
                                        {QStringLiteral("kx270"), QStringLiteral("KX270"), kSideInset}, kTabs, parent) {}

multi_switch::SwitchTabPage* MainPage::makeTab(int index) {
  const DevicePtr device = controller()->device();
  switch (static_cast<Tab>(index)) {
    case Tab::operation: return new OperationPage(device, this);
    case Tab::inputs: return new InputsPage(device, this);
    case Tab::outputs: return new OutputsPage(device, this);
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
    case KebabMenu::saveConfig:
      startDetached(runSave(), QStringLiteral("KX270 save configuration"));
      return;
    case KebabMenu::reboot:
      startDetached(runReboot(), QStringLiteral("KX270 reboot"));
      return;
    case KebabMenu::toggleSwitchIds:
      toggleSwitchIds(*device);
      break;
    case KebabMenu::filterPorts:
      startDetached(runFilter(), QStringLiteral("KX270 filter"));
      return;
    case KebabMenu::switchManagement:
      startDetached(runSwitchManagement(), QStringLiteral("KX270 switch management"));
      return;
    case KebabMenu::portInfo:
      startDetached(runPortEdit(), QStringLiteral("KX270 port edit"));
      return;
  }
  Q_EMIT menuHandled(value);
}

QCoro::Task<void> MainPage::runSwitchManagement() {
  QPointer<MainPage> self(this);
  const bool alive = co_await runPage(new SwitchManagementPage(controller()->device()));
  if (alive && self) Q_EMIT self->menuHandled(KebabMenu::switchManagement);
}

QCoro::Task<void> MainPage::runPortEdit() {
  QPointer<MainPage> self(this);
  const bool alive = co_await runPage(new PortNameChangePage(controller()->device()));
  if (alive && self) Q_EMIT self->menuHandled(KebabMenu::portInfo);
}

QCoro::Task<void> MainPage::runFilter() {
  QPointer<MainPage> self(this);
  const DevicePtr device = controller()->device();
  // Polls wait while the flags are being edited.
  device->pauseTimer = true;
  auto* dialog = new FilterDialog(device, this);
  co_await runDialog(dialog);
  device->pauseTimer = false;
  if (!self || !isMounted()) co_return;
  if (TabPage* tab = shownTab()) tab->update();
  Q_EMIT menuHandled(KebabMenu::filterPorts);
}

QCoro::Task<void> MainPage::runSave() {
  QPointer<MainPage> self(this);
  const DevicePtr device = controller()->device();
  const QString message = co_await saveConfigurationMessage(*device);
  if (!self || !isMounted()) co_return;
  context()->showMessage(message, kMessageSeconds * 1000);
  Q_EMIT menuHandled(KebabMenu::saveConfig);
}

QCoro::Task<void> MainPage::runReboot() {
  QPointer<MainPage> self(this);
  const std::optional<bool> answer = co_await askConfirmation(self.data(), QLatin1String(menu_texts::kRebootQuestion));
  if (!self || !isMounted()) co_return;
  if (!answer.value_or(false)) {
    Q_EMIT menuHandled(KebabMenu::reboot);
    co_return;
  }
  const RebootReport report = controller()->reboot();
  if (!report.closePage) {
    context()->showMessage(report.message, kMessageSeconds * 1000);
    Q_EMIT menuHandled(KebabMenu::reboot);
    co_return;
  }
  Q_EMIT menuHandled(KebabMenu::reboot);
  co_await closePage();
  showRSnackbar(report.message, kMessageSeconds);
}

}  // namespace brelo::kx270
