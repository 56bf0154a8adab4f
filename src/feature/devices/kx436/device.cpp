#include "feature/devices/kx436/device.h"

#include "common/debug_log.h"
#include "common/greeting_login.h"
#include "common/json.h"
#include "common/socket_support.h"
#include "data/device_item.h"

namespace brelo::kx436 {

bool kx436BannerSeen(const QByteArray& received) { return !received.trimmed().isEmpty(); }

Device::Device() = default;
Device::~Device() = default;

LoginOptions& Device::loginOptions() {
  static LoginOptions options;
  return options;
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (record.ipaddr == QLatin1String(kDemoAddress)) co_return ConnResult::success;
  const LoginOptions options = loginOptions();
  // Any text the controller sends first is its welcome banner.
  const std::function<bool(const QByteArray&)> isGreeting = &kx436BannerSeen;
  net::GreetingResult greeting = co_await net::awaitGreeting(record.ipaddr, options.port, options.wait, isGreeting);
  if (!greeting.greeted) {
    debugLog("KX436 login: no welcome banner from " + record.ipaddr);
    co_return ConnResult::failed;
  }
  m_banner = greeting.received;
  m_session = std::move(greeting.socket);
  co_return ConnResult::success;
}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["general"] = lockableGroup("general", {"showUngrouped", "Show Ungrouped", "showPreviews", "Show Previews", "cecAll", "CEC All", "nativeInputAnalogVolume", "Native Input Analog Volume", "nativeOutputAnalogVolume", "Native Output Analog Volume", "cecOutput", "CEC Output", "groupTxRouting", "Group TX Routing"});
  return map;
}

}  // namespace brelo::kx436
