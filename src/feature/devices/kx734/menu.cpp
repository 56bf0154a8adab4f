#include "feature/devices/kx734/menu.h"

#include "common/address_markers.h"
#include "feature/devices/kx734/device.h"

namespace brelo::kx734 {

bool showsSwitchIds(const Device& device) { return multiSwitchShowsIds(device.settings()); }

QList<MenuEntry> menuEntries(const Device& device) { return multiSwitchMenuEntries(device.item, device.settings()); }

void toggleSwitchIds(Device& device) {
  const bool shown = showsSwitchIds(device);
  device.ensureOptionsInitialized();
  device.settings()["options"]["showSwitchId"] = !shown;
  device.refresh.increment();
}

QCoro::Task<QString> saveConfigurationMessage(Device& device) {
  if (device.item.ipaddr == QLatin1String(net::kDemoAddress)) co_return QString::fromLatin1(texts::kSaveDemo);
  const QString tag = device.item.tag;
  const bool saved = co_await device.saveConfiguration();
  co_return saved ? QStringLiteral("Configuration saved for ") + tag : QString::fromLatin1(texts::kSaveFailed);
}

RebootReport rebootReport(Device& device) {
  if (device.reboot()) return {true, QStringLiteral("Rebooting ") + device.item.tag};
  return {false, QString::fromLatin1(texts::kRebootFailed)};
}

}  // namespace brelo::kx734
