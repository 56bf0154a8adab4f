#include "feature/devices/local_model/multi_switch.h"

#include "common/debug_log.h"
#include "common/json.h"
#include "common/socket_support.h"
#include "feature/devices/local_model/switch_login_form.h"

namespace brelo {

namespace {
QString switchEntryText(const Json& entry, const char* key) {
  return entry.is_object() && entry.contains(key) ? jsonValueText(entry[key]) : QString();
}
}  // namespace

QCoro::Task<ConnResult> loginSwitchList(Json switches, QString ownAddress, SwitchListLogin how) {
  int attempts = 0;
  int successes = 0;
  for (const Json& entry : switches) {
    QString address = switchEntryText(entry, "ipaddr");
    if (how.trimAddresses) address = address.trimmed();
    if (address.isEmpty() || address == QLatin1String(net::kDemoAddress)) continue;
    ++attempts;
    const QString name = how.namesWithId ? switchEntryText(entry, "switchId") + QStringLiteral(" at ") + address
                                         : QStringLiteral("at ") + address;
    debugLog(QStringLiteral("Attempting login to switch ") + name);
    const ConnResult result = co_await how.loginOne(address);
    if (result == ConnResult::success) {
      ++successes;
      debugLog(QStringLiteral("Successfully logged into switch ") + name);
    } else {
      debugLog(QStringLiteral("Failed to login to switch ") + name + QStringLiteral(": ") + connResultName(result));
    }
  }
  if (attempts > 0) co_return successes > 0 ? ConnResult::success : ConnResult::failed;
  if (how.demoOwnAddressFails && ownAddress == QLatin1String(net::kDemoAddress)) co_return ConnResult::failed;
  const SwitchLoginStep& own = how.loginOwn ? how.loginOwn : how.loginOne;
  co_return co_await own(ownAddress);
}

QCoro::Task<int> logoutMultiSwitch(QString ownAddress, Json settings) {
  if (ownAddress == QLatin1String(net::kDemoAddress)) co_return 1;
  const Json switches = switchListOf(settings);
  co_return co_await logoutSwitchList(switches);
}

Json multiSwitchLockableMap() {
  Json map = Json::object();
  map["ports"] = lockableGroup("ports", {"portInfo", "Input/Output Setup", "filterPorts", "Filter Ports"});
  map["deviceProperties"] = lockableGroup("deviceProperties", {"switchManagement", "Switch Management", "saveConfig", "Save Configuration", "showSwitchIds", "Show Switch IDs", "reboot", "Reboot", "manual", "Product Manual"});
  return map;
}

}  // namespace brelo
