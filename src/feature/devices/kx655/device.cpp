#include "feature/devices/kx655/device.h"

#include "common/json.h"
#include "common/socket_support.h"
#include "data/device_item.h"
#include "feature/devices/local_model/multi_switch.h"
#include "feature/devices/local_model/switch_login_form.h"

namespace brelo::kx655 {

namespace {
// The switch list until the settings document is read from the record.
Json kx655ConstructorOptions() {
  return Json{{"showAll", false},        {"filterMode", "All"},  {"filterInputs", Json::array()},
              {"filterOutputs", Json::array()}, {"filterSwitch", Json::array()}, {"privilege", "user"},
              {"switchCount", 1},
              {"switches", Json::array({Json{{"switchId", 1},
                                             {"ipaddr", kDemoAddress},
                                             {"alias", "Switch1"},
                                             {"model", "KX-655"},
                                             {"portCount", 24}}})}};
}
}  // namespace

Device::Device()
    : SwitchCgiLogin(Steps{.logName = QStringLiteral("KX655"),
                           .logoutFirst = true,
                           .framing = TokenFraming::form,
                           .checkPath = paths::kRoutingVlan,
                           .checkRequiresObject = true}) {
  inputCount = 11;
  outputCount = 11;
  presetCount = 9;
  settings()["options"] = kx655ConstructorOptions();
}

QCoro::Task<ConnResult> Device::loginToSwitch(QString address, QString user, QString password) {
  return loginWithToken(std::move(address), std::move(user), std::move(password), std::chrono::milliseconds(0));
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (!record.username || !record.password) throw std::invalid_argument("KX655 login: the record has no user name or password");
  const QString user = *record.username;
  const QString password = *record.password;
  SwitchListLogin how;
  how.loginOne = [this, user, password](QString address) { return loginToSwitch(std::move(address), user, password); };
  // The own address gets its pause, and is tried even when it is the demo address.
  how.loginOwn = [this, user, password](QString address) {
    return loginWithToken(std::move(address), user, password, ownAddressPause);
  };
  how.namesWithId = false;
  how.demoOwnAddressFails = false;
  const Json switches = switchListOf(settings());
  co_return co_await loginSwitchList(switches, record.ipaddr, how);
}

QCoro::Task<int> Device::logout() { return logoutMultiSwitch(item.ipaddr, settings()); }

}  // namespace brelo::kx655
