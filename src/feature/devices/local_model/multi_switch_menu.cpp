#include "feature/devices/local_model/multi_switch_menu.h"

#include "common/json.h"
#include "common/user_lock.h"
#include "data/device_item.h"

namespace brelo {

bool multiSwitchShowsIds(const Json& settings) {
  if (!settings.contains("options") || !settings["options"].is_object()) return false;
  const Json& options = settings["options"];
  return options.contains("showSwitchId") && options["showSwitchId"].is_boolean() && options["showSwitchId"].get<bool>();
}

QList<MultiSwitchMenuEntry> multiSwitchMenuEntries(const DeviceItem& item, const Json& settings) {
  struct Row {
    MultiSwitchMenu value;
    const char* text;
    const char* lock;
  };
  const Row rows[] = {
      {MultiSwitchMenu::manual, "Product Manual", "manual"},
      {MultiSwitchMenu::portInfo, "Input/Output Setup", "portInfo"},
      {MultiSwitchMenu::switchManagement, "Switch Management", "switchManagement"},
      {MultiSwitchMenu::filterPorts, "Filter Ports", "filterPorts"},
      {MultiSwitchMenu::saveConfig, "Save Configuration", "saveConfig"},
      {MultiSwitchMenu::reboot, "Reboot", "reboot"},
      {MultiSwitchMenu::toggleSwitchIds, nullptr, "showSwitchIds"},
  };
  QList<MultiSwitchMenuEntry> entries{{MultiSwitchMenu::about, QStringLiteral("About")}};
  for (const Row& row : rows) {
    if (!checkUserLock(item, QString::fromLatin1(row.lock))) continue;
    const QString text = row.text ? QString::fromLatin1(row.text)
                                  : (multiSwitchShowsIds(settings) ? QStringLiteral("Hide Switch IDs")
                                                                   : QStringLiteral("Show Switch IDs"));
    entries.append({row.value, text});
  }
  return entries;
}

}  // namespace brelo
