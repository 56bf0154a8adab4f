#include "feature/devices/kx734/device.h"

#include "common/json.h"
#include "data/device_item.h"
#include "feature/devices/local_model/multi_switch.h"
#include "feature/devices/local_model/switch_login_form.h"

namespace brelo::kx734 {

Device::Device()
    : SwitchCgiLogin(Steps{.logName = QStringLiteral("KX734"),
                           .logoutFirst = false,
                           .framing = TokenFraming::jsonMemberName,
                           .checkPath = paths::kVlanMembership,
                           .checkRequiresObject = false}) {
  settings()["options"] = Json{{"switches", Json::array()}, {"switchCount", 1}};
}

Json Device::userLockableMap() const { return multiSwitchLockableMap(); }

QCoro::Task<ConnResult> Device::loginToSwitch(QString address, QString user, QString password) {
  return loginWithToken(std::move(address), std::move(user), std::move(password), loginPause);
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (!record.username || !record.password) throw std::invalid_argument("KX734 login: the record has no user name or password");
  const QString user = *record.username;
  const QString password = *record.password;
  SwitchListLogin how;
  how.loginOne = [this, user, password](QString address) { return loginToSwitch(std::move(address), user, password); };
  const Json switches = switchListOf(settings());
  co_return co_await loginSwitchList(switches, record.ipaddr, how);
}

QCoro::Task<int> Device::logout() { return logoutMultiSwitch(item.ipaddr, settings()); }

}  // namespace brelo::kx734
