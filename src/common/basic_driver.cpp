#include "common/basic_driver.h"

#include "common/debug_log.h"

namespace brelo {

QCoro::Task<ConnResult> NoLoginDriver::login(DeviceItem record) {
  item = std::move(record);
  co_return ConnResult::success;
}

QCoro::Task<ConnResult> PendingDriver::login(DeviceItem record) {
  item = std::move(record);
  debugLog(QStringLiteral("login(%1): this model's driver is not available yet").arg(m_kindId));
  co_return ConnResult::failed;
}

}  // namespace brelo
