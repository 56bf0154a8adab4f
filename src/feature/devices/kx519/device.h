#pragma once
// KX-519/KX-765 HDMI-port AV network switch: the driver as far as the login
// dispatch, the page lifecycle and the user lock need it. Its login is the
// switch's RSA web login; reading and routing are still to come.
#include "common/basic_driver.h"
#include "feature/devices/local_model/switch_cgi_login.h"

namespace brelo::kx519 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX519", "/MainPageKX765"};

namespace paths {
inline constexpr const char* kLoginQuery = kSwitchLoginQueryPath;
inline constexpr const char* kLoginAuth = kSwitchLoginAuthPath;
inline constexpr const char* kRoutingVlan = "/cgi/get.cgi?cmd=port_hdmiportVlan";
}  // namespace paths

class Device : public DeviceDriver, public SwitchCgiLogin {
 public:
  Device();
  QString kindId() const override { return m_kindId; }
  // success, failed, nameOrPassError or exception; raises when the record has
  // no user name or password, or the switch's modulus cannot be used.
  QCoro::Task<ConnResult> login(DeviceItem record) override;

  // The login steps against the record's address (setStatusInfo and
  // setToken0 as SwitchCgiLogin has them).
  QCoro::Task<int> getModulus(DeviceItem record) { return SwitchCgiLogin::getModulus(record.ipaddr); }
  QCoro::Task<int> sendToken0(DeviceItem record) { return SwitchCgiLogin::sendToken0(record.ipaddr); }
  QCoro::Task<int> logout();

 private:
  QString m_kindId = QStringLiteral("519");
};

}  // namespace brelo::kx519
