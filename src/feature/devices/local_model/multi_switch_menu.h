#pragma once
// The kebab menu of the multi-switch pages without widgets: the items the
// user lock lets through, in menu order, and the switch-id option they show.
#include <QList>
#include <QString>

#include "common/json_fwd.h"

namespace brelo {

struct DeviceItem;

enum class MultiSwitchMenu { about, manual, portInfo, switchManagement, saveConfig, reboot, toggleSwitchIds, filterPorts };

struct MultiSwitchMenuEntry {
  MultiSwitchMenu value;
  QString text;
};

// True when the settings' "options" hold "showSwitchId" true.
bool multiSwitchShowsIds(const Json& settings);
// "About" always, then each item its lock key allows, in menu order.
QList<MultiSwitchMenuEntry> multiSwitchMenuEntries(const DeviceItem& item, const Json& settings);

}  // namespace brelo
