#include "feature/devices/local_model/sx_login_driver.h"

#include <QPointer>

#include "common/common_func.h"
#include "feature/devices/local_model/local_model.h"

namespace brelo {

namespace sx_login_driver_detail {
SxLoginDriver::SxLogin& sxLogin() {
  static SxLoginDriver::SxLogin fn;
  return fn;
}
}  // namespace sx_login_driver_detail

void SxLoginDriver::setSxLogin(SxLogin login) { sx_login_driver_detail::sxLogin() = std::move(login); }

QCoro::Task<ConnResult> SxLoginDriver::login(DeviceItem record) {
  item = record;
  if (auto fn = sx_login_driver_detail::sxLogin()) co_return co_await fn(std::move(record), m_params);
  co_return co_await loginSx(std::move(record), m_params.successStatus, m_params.base64Encrypt,
                             m_params.statusNameOrPassError);
}

QCoro::Task<ConnResult> SxCookieLoginDriver::login(DeviceItem record) {
  item = record;
  QPointer<SxCookieLoginDriver> self(this);
  const ConnResult result = co_await SxLoginDriver::login(record);
  if (!self) co_return result;
  if (result == ConnResult::success && record.username && record.password)
    cookie = QLatin1String(LocalModelTexts::kSxCookieName) + base64UrlEncode(*record.username) +
             QLatin1String(LocalModelTexts::kSxCookiePassword) + base64UrlEncode(*record.password);
  co_return result;
}

QString sxLoginCookie(const DeviceItem& record, bool base64) {
  QString user = record.usernameOrEmpty();
  QString password = record.passwordOrEmpty();
  if (base64) {
    user = base64UrlEncode(user);
    password = base64UrlEncode(password);
  }
  return QLatin1String(LocalModelTexts::kSxCookieName) + user + QLatin1String(LocalModelTexts::kSxCookiePassword) +
         password;
}

QCoro::Task<ConnResult> SxSentCookieLoginDriver::login(DeviceItem record) {
  QPointer<SxSentCookieLoginDriver> self(this);
  const ConnResult result = co_await SxLoginDriver::login(record);
  if (self && result == ConnResult::success) self->cookie = sxLoginCookie(record, sxParams().base64Encrypt);
  co_return result;
}

}  // namespace brelo
