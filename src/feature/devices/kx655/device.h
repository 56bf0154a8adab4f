#pragma once
// KX-655 multi-unit AV network switch: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it. It logs in to each switch of its switch list over the switches' CGI
// web API (RSA-encrypted password); it logs out of them the same way. Polling, parsing and writes are still to come.
#include <chrono>

#include "common/device_driver.h"
#include "feature/devices/local_model/switch_cgi_login.h"
#include "feature/devices/local_model/switch_login_form.h"

namespace brelo::kx655 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX655"};

namespace paths {
inline constexpr const char* kLogout = kSwitchLogoutPath;
inline constexpr const char* kLoginQuery = kSwitchLoginQueryPath;
inline constexpr const char* kLoginAuth = kSwitchLoginAuthPath;
inline constexpr const char* kRoutingVlan = "/cgi/get.cgi?cmd=hdmi_hdmiportVlan";
}  // namespace paths

class Device : public DeviceDriver, public SwitchCgiLogin {
 public:
  Device();
  QString kindId() const override { return QStringLiteral("655"); }

  // Logs in to every usable switch of the switch list (success when one did);
  // with none, to the record's own address. Raises when the record has no
  // user name or password, or a switch's modulus cannot be used.
  QCoro::Task<ConnResult> login(DeviceItem record) override;

  // The five login steps against one switch.
  QCoro::Task<ConnResult> loginToSwitch(QString address, QString user, QString password);
  // 1 done, 0 another status, -1 the request failed or did not decode
  // (setStatusInfo and setToken0 as SwitchCgiLogin has them).
  QCoro::Task<int> getModulusForSwitch(QString address) { return SwitchCgiLogin::getModulus(std::move(address)); }
  QCoro::Task<int> sendToken0ToSwitch(QString address) { return SwitchCgiLogin::sendToken0(std::move(address)); }
  QCoro::Task<int> getModulus(DeviceItem record) { return getModulusForSwitch(record.ipaddr); }
  QCoro::Task<int> sendToken0(DeviceItem record) { return sendToken0ToSwitch(record.ipaddr); }
  // Ends the session on every usable switch: 1 all done, otherwise 0 or -1
  // from the last that failed.
  QCoro::Task<int> logout();

  // Pause before the check read of the login to the record's own address.
  std::chrono::milliseconds ownAddressPause{500};
};

}  // namespace brelo::kx655
