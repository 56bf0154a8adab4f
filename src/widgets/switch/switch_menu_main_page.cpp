#include "widgets/switch/switch_menu_main_page.h"

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/device_driver.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/switch/port_filter_dialog.h"
#include "widgets/switch/routing_tabs.h"
#include "widgets/icon_names.h"

namespace brelo::multi_switch {

namespace switch_menu_main_page_detail {
constexpr FamilyTabSpec kTabs[kRoutingTabCount] = {
    {kIconVideoSettings, kRoutingTabTexts[0]}, {kIconInput, kRoutingTabTexts[1]}, {kIconOutput, kRoutingTabTexts[2]}};
constexpr int kMessageSeconds = 4;
constexpr double kSideInset = 0.02;
}  // namespace switch_menu_main_page_detail
using namespace switch_menu_main_page_detail;

SwitchMenuMainPage::SwitchMenuMainPage(std::unique_ptr<SwitchMenuController> controller, const QString& prefix,
                                       const QString& logName, QWidget* parent)
    : MultiSwitchMainPage(std::move(controller), {prefix, logName, kSideInset}, kTabs, parent) {}

SwitchTabPage* SwitchMenuMainPage::makeTab(int index) {
  const std::shared_ptr<SwitchRouting> routing = menuController().routing();
  switch (static_cast<RoutingTab>(index)) {
    case RoutingTab::operation: return new OperationPage(routing, this);
    case RoutingTab::inputs: return new InputsPage(routing, this);
    case RoutingTab::outputs: return new OutputsPage(routing, this);
  }
  return nullptr;
}

QList<MultiSwitchMainPage::MenuItem> SwitchMenuMainPage::menuItems() const {
  QList<MenuItem> out;
  for (const MultiSwitchMenuEntry& entry : menuController().menu()) out << MenuItem{static_cast<int>(entry.value), entry.text};
  return out;
}

void SwitchMenuMainPage::handleMenu(MultiSwitchMenu value) {
  const QString log = look().logName + QLatin1Char(' ');
  switch (value) {
    case MultiSwitchMenu::about:
      openAbout();
      break;
    case MultiSwitchMenu::manual:
      openManual();
      break;
    case MultiSwitchMenu::saveConfig:
      startDetached(runSave(), log + QStringLiteral("save configuration"));
      return;
    case MultiSwitchMenu::reboot:
      startDetached(runReboot(), log + QStringLiteral("reboot"));
      return;
    case MultiSwitchMenu::toggleSwitchIds: {
      const WritesPtr writes = menuController().writes();
      toggleSwitchIds(*writes);
      break;
    }
    case MultiSwitchMenu::filterPorts:
      startDetached(runFilter(), log + QStringLiteral("filter"));
      return;
    case MultiSwitchMenu::switchManagement:
      startDetached(runMenuPage(makeSwitchManagementPage(), value), log + QStringLiteral("switch management"));
      return;
    case MultiSwitchMenu::portInfo:
      startDetached(runMenuPage(makePortEditPage(), value), log + QStringLiteral("port edit"));
      return;
  }
  Q_EMIT menuHandled(value);
}

QCoro::Task<void> SwitchMenuMainPage::runMenuPage(Page* page, MultiSwitchMenu value) {
  QPointer<SwitchMenuMainPage> self(this);
  const bool alive = co_await runPage(page);
  if (alive && self) Q_EMIT self->menuHandled(value);
}

QCoro::Task<void> SwitchMenuMainPage::runFilter() {
  QPointer<SwitchMenuMainPage> self(this);
  const std::shared_ptr<DeviceDriver> driver = menuController().driver();
  // Polls wait while the flags are being edited.
  driver->pauseTimer = true;
  auto* dialog = new SwitchFilterDialog(menuController().routing(), this);
  co_await runDialog(dialog);
  driver->pauseTimer = false;
  if (!self || !isMounted()) co_return;
  if (SwitchTabPage* tab = shownTab()) tab->update();
  Q_EMIT menuHandled(MultiSwitchMenu::filterPorts);
}

QCoro::Task<void> SwitchMenuMainPage::runSave() {
  QPointer<SwitchMenuMainPage> self(this);
  const QString message = co_await saveConfigurationMessage(menuController().writes());
  if (!self || !isMounted()) co_return;
  context()->showMessage(message, kMessageSeconds * 1000);
  Q_EMIT menuHandled(MultiSwitchMenu::saveConfig);
}

QCoro::Task<void> SwitchMenuMainPage::runReboot() {
  QPointer<SwitchMenuMainPage> self(this);
  const std::optional<bool> answer = co_await askConfirmation(self.data(), QLatin1String(menu_texts::kRebootQuestion));
  if (!self || !isMounted()) co_return;
  if (!answer.value_or(false)) {
    Q_EMIT menuHandled(MultiSwitchMenu::reboot);
    co_return;
  }
  const RebootReport report = menuController().reboot();
  if (!report.closePage) {
    context()->showMessage(report.message, kMessageSeconds * 1000);
    Q_EMIT menuHandled(MultiSwitchMenu::reboot);
    co_return;
  }
  Q_EMIT menuHandled(MultiSwitchMenu::reboot);
  co_await closePage();
  showRSnackbar(report.message, kMessageSeconds);
}

}  // namespace brelo::multi_switch
