#include "common/basic_driver.h"

#include "common/debug_log.h"
#include "feature/devices/local_model/local_model.h"

namespace brelo {

namespace basic_driver_detail {
SxLoginDriver::SxLogin& sxLogin() {
  static SxLoginDriver::SxLogin fn;
  return fn;
}
}  // namespace basic_driver_detail

QCoro::Task<ConnResult> NoLoginDriver::login(DeviceItem record) {
  item = std::move(record);
  co_return ConnResult::success;
}

QCoro::Task<ConnResult> PendingDriver::login(DeviceItem record) {
  item = std::move(record);
  debugLog(QStringLiteral("login(%1): this model's driver is not available yet").arg(m_kindId));
  co_return ConnResult::failed;
}

void SxLoginDriver::setSxLogin(SxLogin login) { basic_driver_detail::sxLogin() = std::move(login); }

QCoro::Task<ConnResult> SxLoginDriver::login(DeviceItem record) {
  item = record;
  if (auto fn = basic_driver_detail::sxLogin()) co_return co_await fn(std::move(record), m_params);
  co_return co_await loginSx(std::move(record), m_params.successStatus, m_params.base64Encrypt,
                             m_params.statusNameOrPassError);
}

}  // namespace brelo
