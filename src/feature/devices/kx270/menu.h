#pragma once
// The KX-270 main page's kebab menu without widgets: the items the user lock
// lets through, the switch-id toggle, and what the save and reboot items
// report. Pages run the items that open other pages themselves.
#include <QList>
#include <QString>
#include <QCoroTask>

#include "feature/devices/local_model/multi_switch_menu.h"

namespace brelo::kx270 {

class Device;

using KebabMenu = MultiSwitchMenu;
using MenuEntry = MultiSwitchMenuEntry;

namespace menu_texts {
inline constexpr const char* kSaveDemo = "Save configuration is not available in demo mode";
inline constexpr const char* kSaveFailed = "Failed to save configuration";
inline constexpr const char* kRebootFailed = "Reboot failed";
inline constexpr const char* kRebootQuestion = "Are you sure you want to reboot?";
}  // namespace menu_texts

// "About" always, then each item its lock key allows, in menu order.
QList<MenuEntry> menuEntries(const Device& device);
bool showsSwitchIds(const Device& device);
// Flips the option "showSwitchId" and raises the redraw counter.
void toggleSwitchIds(Device& device);
// The message of "Save Configuration": the driver's reason when it fails
// (nothing is sent for a demo device).
QCoro::Task<QString> saveConfigurationMessage(Device& device);

struct RebootReport {
  bool closePage = false;
  QString message;
};
// After the confirmation said "Continue".
RebootReport rebootReport(Device& device);

}  // namespace brelo::kx270
