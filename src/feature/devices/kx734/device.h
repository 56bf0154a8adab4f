#pragma once
// KX-734 multi-unit AV network switch: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it. It logs in to and out of each switch of its switch list over the
// switches' CGI web API (RSA-encrypted password); status reading and writes are still to come.
#include <chrono>

#include "common/command_queue.h"
#include "common/device_driver.h"
#include "feature/devices/local_model/switch_cgi_login.h"
#include "feature/devices/local_model/switch_login_form.h"

namespace brelo::kx734 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX734"};

namespace paths {
inline constexpr const char* kLogout = kSwitchLogoutPath;
inline constexpr const char* kLoginQuery = kSwitchLoginQueryPath;
inline constexpr const char* kLoginAuth = kSwitchLoginAuthPath;
inline constexpr const char* kVlanMembership = "/cgi/get.cgi?cmd=vlan_membership";
}  // namespace paths

class Device : public DeviceDriver, public SwitchCgiLogin {
 public:
  Device();
  QString kindId() const override { return QStringLiteral("734"); }
  Json userLockableMap() const override;
  CommandQueue* commandQueue() override { return &m_commandQueue; }

  // Logs in to every usable switch of the switch list (success when one did);
  // with none, to the record's own address. Raises when the record has no
  // user name or password, or a switch's modulus cannot be used.
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  QCoro::Task<ConnResult> loginToSwitch(QString address, QString user, QString password);
  // getModulus, setStatusInfo, setToken0 and sendToken0 (1 done, 0 another
  // status, -1 an error) as SwitchCgiLogin has them.
  using SwitchCgiLogin::getModulus;
  using SwitchCgiLogin::sendToken0;
  // 1 every switch logged out; otherwise 0 or -1 from the last that failed.
  QCoro::Task<int> logout();

  // Pause between the login form and the check read.
  std::chrono::milliseconds loginPause{1000};

 private:
  CommandQueue m_commandQueue;
};

}  // namespace brelo::kx734
