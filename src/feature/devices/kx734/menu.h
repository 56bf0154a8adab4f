#pragma once
// The KX-734 main page's kebab menu without widgets: the items the user lock
// lets through, the switch-id toggle, and what the save and reboot items
// report. Pages run the items that open other pages themselves.
#include <QList>
#include <QString>
#include <QCoroTask>

#include "feature/devices/local_model/multi_switch_menu.h"

namespace brelo::kx734 {

class Device;

using KebabMenu = MultiSwitchMenu;
using MenuEntry = MultiSwitchMenuEntry;

// "About" always, then each item its lock key allows, in menu order.
QList<MenuEntry> menuEntries(const Device& device);
bool showsSwitchIds(const Device& device);
// Flips the option "showSwitchId" and raises the redraw counter.
void toggleSwitchIds(Device& device);
// The message of "Save Configuration" (nothing is sent for a demo device).
QCoro::Task<QString> saveConfigurationMessage(Device& device);

struct RebootReport {
  bool closePage = false;
  QString message;
};
// After the confirmation said "Continue".
RebootReport rebootReport(Device& device);

}  // namespace brelo::kx734
