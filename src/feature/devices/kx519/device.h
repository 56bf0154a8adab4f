#pragma once
// KX-519/KX-765 HDMI-port AV network switch: the driver as far as the login
// dispatch, the page lifecycle and the user lock need it. Its login is the
// switch's RSA web login; reading and routing are still to come.
#include "common/basic_driver.h"

namespace brelo::kx519 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX519", "/MainPageKX765"};

namespace paths {
inline constexpr const char* kLoginQuery = "/cgi/get.cgi?cmd=home_login";
inline constexpr const char* kLoginAuth = "/cgi/set.cgi?cmd=home_loginAuth";
inline constexpr const char* kRoutingVlan = "/cgi/get.cgi?cmd=port_hdmiportVlan";
}  // namespace paths

class Device : public DeviceDriver {
 public:
  Device();
  QString kindId() const override { return m_kindId; }
  // success, failed, nameOrPassError or exception; raises when the record has
  // no user name or password, or the switch's modulus cannot be used.
  QCoro::Task<ConnResult> login(DeviceItem record) override;

  // 1 done, 0 another status, -1 the request failed.
  QCoro::Task<int> getModulus(DeviceItem record);
  // Takes the modulus of a "home_login" answer; false when it has no "data".
  bool setStatusInfo(const Json& reply);
  void setToken0(const QString& user, const QString& password);
  QCoro::Task<int> sendToken0(DeviceItem record);
  QCoro::Task<int> logout();

  QString modulus;
  QString exponent = QStringLiteral("10001");

 private:
  QString m_kindId = QStringLiteral("519");
  QString m_token0;
};

}  // namespace brelo::kx519
