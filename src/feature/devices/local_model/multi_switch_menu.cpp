#include "feature/devices/local_model/multi_switch_menu.h"

#include "common/address_markers.h"
#include "common/device_driver.h"
#include "common/json.h"
#include "common/user_lock.h"
#include "data/device_item.h"
#include "feature/devices/local_model/switch_writes.h"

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

namespace multi_switch {

void toggleSwitchIds(SwitchWrites& writes) {
  const std::shared_ptr<DeviceDriver> device = writes.driver();
  const bool shown = multiSwitchShowsIds(device->settings());
  writes.ensureOptionsInitialized();
  device->settings()["options"]["showSwitchId"] = !shown;
  device->refresh.increment();
}

QCoro::Task<QString> saveConfigurationMessage(std::shared_ptr<SwitchWrites> writes) {
  const std::shared_ptr<DeviceDriver> device = writes->driver();
  if (device->item.ipaddr == QLatin1String(net::kDemoAddress)) co_return QString::fromLatin1(menu_texts::kSaveDemo);
  const QString tag = device->item.tag;
  const bool saved = co_await writes->saveConfiguration();
  if (saved) co_return QStringLiteral("Configuration saved for ") + tag;
  co_return writes->lastSaveError().value_or(QString::fromLatin1(menu_texts::kSaveFailed));
}

RebootReport rebootReport(SwitchWrites& writes) {
  const std::shared_ptr<DeviceDriver> device = writes.driver();
  if (writes.reboot()) return {true, QStringLiteral("Rebooting ") + device->item.tag};
  return {false, QString::fromLatin1(menu_texts::kRebootFailed)};
}

}  // namespace multi_switch

}  // namespace brelo
