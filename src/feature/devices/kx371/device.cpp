#include "feature/devices/kx371/device.h"

#include <memory>

#include <QTcpSocket>
#include <QCoroTimer>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/socket_support.h"
#include "data/device_item.h"
#include "common/async/precise_timer.h"

namespace brelo::kx371 {

Device::Device() = default;

LoginOptions& Device::loginOptions() {
  static LoginOptions options;
  return options;
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (record.ipaddr == QLatin1String(kDemoAddress)) co_return ConnResult::success;
  const LoginOptions options = loginOptions();
  const QString host = record.ipaddr.trimmed();
  if (net::isUnroutableHostText(host)) {
    debugLog("kx371 login: no usable address " + host);
    co_return ConnResult::failed;
  }
  const std::optional<QHostAddress> address = co_await net::lookupFirstAddress(host, options.connectTimeout);
  if (!address || net::isUnroutableAddress(*address)) {
    debugLog("kx371 login: address not found " + host);
    co_return ConnResult::failed;
  }
  for (int attempt = 1; attempt <= options.attempts; ++attempt) {
    auto socket = std::make_unique<QTcpSocket>();
    QString error;
    const bool connected = co_await net::connectWithin(socket.get(), *address, options.port, options.connectTimeout, &error);
    if (connected) {
      co_await net::closeWithin(socket.get(), options.connectTimeout);
      co_await preciseSleep(options.settle);
      co_return ConnResult::success;
    }
    debugLog(QStringLiteral("kx371 login: attempt %1 to %2:%3 failed: %4")
                 .arg(attempt).arg(host).arg(options.port).arg(error));
  }
  co_return ConnResult::failed;
}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["deviceProperties"] = lockableGroup("deviceProperties", {"manual", "Product Manual", "groupEdit", "Group", "refreshManual", "Refresh Now"});
  map["ports"] = lockableGroup("ports", {"portInfo", "Input/Output Setup", "inputVolModal", "Input Volume", "outputVolumeModal", "Output Volume per Input", "filter", "Filter"});
  map["settings"] = lockableGroup("settings", {"cmdSetModal", "Command Set", "showInputMatrixModifiers", "Show Matrix Details", "autoRefresh", "Auto Refresh"});
  return map;
}

}  // namespace brelo::kx371
