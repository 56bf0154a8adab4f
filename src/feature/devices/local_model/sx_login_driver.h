#pragma once
// The driver base of the matrix families that log in with the key=value "Sx"
// web form (loginSx beside it), and of those that keep its cookie.
#include <functional>

#include "common/device_driver.h"

namespace brelo {

struct SxLoginParams {
  QString successStatus;
  bool base64Encrypt = false;
  QString statusNameOrPassError = QStringLiteral("0");
};

class SxLoginDriver : public DeviceDriver {
 public:
  using SxLogin = std::function<QCoro::Task<ConnResult>(DeviceItem, SxLoginParams)>;
  SxLoginDriver(QString kindId, SxLoginParams params) : m_kindId(std::move(kindId)), m_params(std::move(params)) {}
  QString kindId() const override { return m_kindId; }
  const SxLoginParams& sxParams() const { return m_params; }
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  // Replaces the shared Sx login (tests); none restores it.
  static void setSxLogin(SxLogin login);

 private:
  QString m_kindId;
  SxLoginParams m_params;
};

// An Sx driver that keeps the login's cookie for its own requests.
class SxCookieLoginDriver : public SxLoginDriver {
 public:
  using SxLoginDriver::SxLoginDriver;
  // Empty until a login of this driver succeeded.
  QString cookie;
  // The Sx login; its success with a name and a password sets the cookie.
  QCoro::Task<ConnResult> login(DeviceItem record) override;
};

// The cookie the Sx login sent for a record, for the posts after it.
QString sxLoginCookie(const DeviceItem& record, bool base64);

// An Sx driver that keeps the cookie its login sent (sxLoginCookie, with or
// without the base64 of its parameters), also for a record without a name.
class SxSentCookieLoginDriver : public SxLoginDriver {
 public:
  using SxLoginDriver::SxLoginDriver;
  // Set by a successful login; never stored.
  QString cookie;
  QCoro::Task<ConnResult> login(DeviceItem record) override;
};

}  // namespace brelo
