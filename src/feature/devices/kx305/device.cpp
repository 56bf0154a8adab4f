#include "feature/devices/kx305/device.h"

#include "common/debug_log.h"
#include "common/greeting_login.h"
#include "common/json.h"
#include "common/socket_support.h"
#include "data/device_item.h"
#include "feature/devices/kx305/kxy_prompt.h"

namespace brelo::kx305 {

bool kx305GreetingSeen(const QByteArray& received) { return looksLikeLogin(QString::fromLatin1(received)); }

Device::Device() = default;
Device::~Device() = default;

LoginOptions& Device::loginOptions() {
  static LoginOptions options;
  return options;
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (record.ipaddr == QLatin1String(kDemoAddress)) co_return ConnResult::success;
  if (m_session && m_session->state() == QAbstractSocket::ConnectedState) co_return ConnResult::success;
  if (!m_reconnectEnabled) co_return ConnResult::failed;
  const LoginOptions options = loginOptions();
  const std::function<bool(const QByteArray&)> isGreeting = &kx305GreetingSeen;
  net::GreetingResult greeting = co_await net::awaitGreeting(record.ipaddr, options.port, options.wait, isGreeting);
  if (!greeting.greeted) {
    debugLog("KX305 login completer timed out");
    m_reconnectEnabled = false;
    co_return ConnResult::failed;
  }
  settings()["login"] = Json{{"response", "login"}};
  m_session = std::move(greeting.socket);
  co_return ConnResult::success;
}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["general"] = lockableGroup("general", {"showPreviews", "Show Previews", "nativeInputAnalogVolume", "Native Input Analog Volume", "nativeOutputAnalogVolume", "Native Output Analog Volume"});
  return map;
}

}  // namespace brelo::kx305
