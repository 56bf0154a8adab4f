#include "feature/devices/kx270/menu.h"

#include "common/address_markers.h"
#include "common/user_lock.h"
#include "feature/devices/kx270/device.h"

namespace brelo::kx270 {

bool showsSwitchIds(const Device& device) {
  const Json& s = device.settings();
  if (!s.contains("options") || !s["options"].is_object()) return false;
  const Json& options = s["options"];
  return options.contains("showSwitchId") && options["showSwitchId"].is_boolean() && options["showSwitchId"].get<bool>();
}

QList<MenuEntry> menuEntries(const Device& device) {
  struct Row {
    KebabMenu value;
    const char* text;
    const char* lock;
  };
  const Row rows[] = {
      {KebabMenu::manual, "Product Manual", "manual"},
      {KebabMenu::portInfo, "Input/Output Setup", "portInfo"},
      {KebabMenu::switchManagement, "Switch Management", "switchManagement"},
      {KebabMenu::filterPorts, "Filter Ports", "filterPorts"},
      {KebabMenu::saveConfig, "Save Configuration", "saveConfig"},
      {KebabMenu::reboot, "Reboot", "reboot"},
      {KebabMenu::toggleSwitchIds, nullptr, "showSwitchIds"},
  };
  QList<MenuEntry> entries{{KebabMenu::about, QStringLiteral("About")}};
  for (const Row& row : rows) {
    if (!checkUserLock(device.item, QString::fromLatin1(row.lock))) continue;
    const QString text = row.text ? QString::fromLatin1(row.text)
                                  : (showsSwitchIds(device) ? QStringLiteral("Hide Switch IDs") : QStringLiteral("Show Switch IDs"));
    entries.append({row.value, text});
  }
  return entries;
}

void toggleSwitchIds(Device& device) {
  const bool shown = showsSwitchIds(device);
  device.ensureOptionsInitialized();
  device.settings()["options"]["showSwitchId"] = !shown;
  device.refresh.increment();
}

QCoro::Task<QString> saveConfigurationMessage(Device& device) {
  if (device.item.ipaddr == QLatin1String(net::kDemoAddress)) co_return QString::fromLatin1(menu_texts::kSaveDemo);
  const QString tag = device.item.tag;
  const bool saved = co_await device.saveConfiguration();
  if (saved) co_return QStringLiteral("Configuration saved for ") + tag;
  co_return device.lastSaveError.value_or(QString::fromLatin1(menu_texts::kSaveFailed));
}

RebootReport rebootReport(Device& device) {
  if (device.reboot()) return {true, QStringLiteral("Rebooting ") + device.item.tag};
  return {false, QString::fromLatin1(menu_texts::kRebootFailed)};
}

}  // namespace brelo::kx270
