#include "feature/devices/kx266/ui/main_page.h"

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/routing_pages.h"
#include "feature/devices/kx266/ui/filter_dialog.h"
#include "feature/devices/kx266/ui/operation_page.h"
#include "feature/devices/kx266/ui/port_name_change_page.h"
#include "feature/devices/kx266/ui/routing_tabs.h"
#include "feature/devices/kx266/ui/switch_management_page.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/icon_names.h"

namespace brelo::kx266 {

namespace main_page_detail {
constexpr FamilyTabSpec kTabs[kTabCount] = {{kIconVideoSettings, kTabTexts[0]}, {kIconInput, kTabTexts[1]}, {kIconOutput, kTabTexts[2]}};
constexpr int kMessageMs = 4000;
constexpr double kSideInset = 0.02;
}  // namespace main_page_detail
using namespace main_page_detail;

MainPage::MainPage(QWidget* parent)
    : multi_switch::MultiSwitchMainPage(std::make_unique<MainPageController>(),
                                        {QStringLiteral("kx266"), QStringLiteral("KX266"), kSideInset}, kTabs, parent) {}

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
  for (const MenuEntry& entry : kx266::menuEntries()) out << MenuItem{static_cast<int>(entry.value), entry.text};
  return out;
}

void MainPage::handleMenu(KebabMenu value) {
  switch (value) {
    case KebabMenu::about:
      openAbout();
      break;
    case KebabMenu::manual:
      openManual();
      break;
    case KebabMenu::filter:
      startDetached(runFilter(), QStringLiteral("KX266 filter"));
      return;
    case KebabMenu::reboot:
      startDetached(runReboot(), QStringLiteral("KX266 reboot"));
      return;
    case KebabMenu::portInfo:
      startDetached(runEditor(new PortNameChangePage(controller()->device()), value), QStringLiteral("KX266 port edit"));
      return;
    case KebabMenu::switchInfo:
      startDetached(runEditor(new SwitchManagementPage(controller()->device()), value), QStringLiteral("KX266 switch setup"));
      return;
  }
  Q_EMIT menuHandled(value);
}

QCoro::Task<void> MainPage::runEditor(Page* page, KebabMenu value) {
  QPointer<MainPage> self(this);
  const bool alive = co_await runPage(page, true);
  if (alive && self) Q_EMIT self->menuHandled(value);
}

QCoro::Task<void> MainPage::runFilter() {
  QPointer<MainPage> self(this);
  const DevicePtr device = controller()->device();
  device->pauseTimer = true;
  auto* dialog = new FilterDialog(device, this);
  co_await runDialog(dialog);
  device->refresh.increment();
  device->pauseTimer = false;
  if (self) Q_EMIT self->menuHandled(KebabMenu::filter);
}

QCoro::Task<void> MainPage::runReboot() {
  QPointer<MainPage> self(this);
  const DevicePtr device = controller()->device();
  if (device->isDemoMode()) {
    context()->showMessage(QString::fromLatin1(page_texts::kRebootDemo), kMessageMs);
    Q_EMIT menuHandled(KebabMenu::reboot);
    co_return;
  }
  device->pauseTimer = true;
  const std::optional<bool> answer = co_await askConfirmation(self.data(), QString::fromLatin1(page_texts::kRebootQuestion));
  if (!answer.value_or(false)) {
    device->pauseTimer = false;
    if (self) Q_EMIT self->menuHandled(KebabMenu::reboot);
    co_return;
  }
  const FabricRebootReport report = co_await rebootSwitches(device);
  device->pauseTimer = false;
  if (!self || !isMounted()) co_return;
  Q_EMIT menuHandled(KebabMenu::reboot);
  if (!report.closePage) {
    context()->showMessage(report.message, kMessageMs);
    co_return;
  }
  co_await closePage();
  showRSnackbar(report.message, kMessageMs / 1000);
}

}  // namespace brelo::kx266
