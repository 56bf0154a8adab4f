#include "feature/devices/kx734/device.h"

#include "common/address_markers.h"
#include "common/debug_log.h"
#include "data/device_item.h"
#include "feature/devices/kx734/parser.h"
#include "feature/devices/local_model/multi_switch.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::kx734 {

namespace {

Json defaultOptions() {
  return Json{{"filterMode", "All"},
              {"modeNames", Json::array({"Custom", "mode2", "mode3", "mode4"})},
              {"privilege", "admin"},
              {"currentMode", 0},
              {"switches", Json::array()},
              {"switchCount", 1}};
}

Json defaultSettings() {
  Json s = Json::object();
  const Json emptyPorts = Json{{"data", {{"ports", Json::array()}}}};
  s[paths::kSysAcct] = defaultAccounts();
  s[paths::kPanelInfo] = emptyPorts;
  s[paths::kVlanMembership] = emptyPorts;
  s[paths::kVlanPort] = emptyPorts;
  s[paths::kPortPort] = emptyPorts;
  s["options"] = defaultOptions();
  return s;
}

Json defaultModes() {
  Json m = Json::object();
  for (int n = 1; n <= 4; ++n) m[std::to_string(n)] = Json{{"val", n}, {"name", "mode" + std::to_string(n)}, {"data", Json::object()}};
  return m;
}

}  // namespace

Device::Device()
    : SwitchCgiLogin(Steps{.logName = QStringLiteral("KX734"),
                           .logoutFirst = false,
                           .framing = TokenFraming::jsonMemberName,
                           .checkPath = paths::kVlanMembership,
                           .checkRequiresObject = false,
                           .percentEncodeForm = true}) {
  presetCount = 4;
  settings() = defaultSettings();
  modes() = defaultModes();
  ports() = Json::object();
  // Related keys (an output's route and its unroute, a port's VLAN change and
  // the Fix Input VLANs write after its VLANs exist) keep the order they were given in.
  CommandQueue::Options options = m_commandQueue.options();
  options.replacedMovesToTail = true;
  m_commandQueue.setOptions(options);
}

Json Device::userLockableMap() const { return multiSwitchLockableMap(); }

bool Device::isDemoRecord() const { return item.ipaddr == QLatin1String(net::kDemoAddress); }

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

std::optional<int> Device::switchIdFrom(const Json& value) { return multi_switch::switchIdFrom(value); }

void Device::ensureOptionsInitialized() {
  Json& s = settings();
  if (!s.contains("options") || !s["options"].is_object()) s["options"] = Json::object();
  Json& options = s["options"];
  if (!options.contains("switches") || !options["switches"].is_array()) options["switches"] = Json::array();
}

void Device::updateUserOperationMode() {
  ensureOptionsInitialized();
  settings()["options"]["privilege"] = "admin";
}

Json& Device::switchSettingsFor(std::optional<int> switchId) {
  Json& s = settings();
  if (!switchId) return s;
  const std::string key = std::to_string(*switchId);
  if (!s.contains(key) || !s[key].is_object()) s[key] = Json::object();
  return s[key];
}

Json& Device::ensureEndpointPortsList(Json& switchSettings, const char* path) {
  if (!switchSettings.is_object()) switchSettings = Json::object();
  Json& entry = switchSettings[path];
  if (!entry.is_object()) entry = Json::object();
  Json& data = entry["data"];
  if (!data.is_object()) data = Json::object();
  Json& list = data["ports"];
  if (!list.is_array()) {
    const char* type = list.is_null() ? "null" : list.type_name();
    debugLog(QStringLiteral("Coercing ") + QString::fromLatin1(path) + QStringLiteral(" ports from ") +
             QString::fromLatin1(type) + QStringLiteral(" to List"));
    list = Json::array();
  }
  return list;
}

int Device::offsetOfSwitch(int switchId) const {
  return multi_switch::findSwitch(multi_switch::switchList(settings()), switchId, kDefaultPortCount).offset;
}

void Device::init() {
  if (isDemoRecord()) {
    debugLog(QStringLiteral("Demo mode - generating data internally"));
  } else if (item.portnamelist.isEmpty()) {
    debugLog(QStringLiteral("No portnamelist"));
  } else {
    try {
      const Json decoded = jsonDecode(item.portnamelist);
      if (!decoded.is_object()) throw std::runtime_error("the stored settings are not a map");
      settings() = decoded;
    } catch (const std::exception& e) {
      debugLog(QString::fromUtf8(e.what()));
      settings()["options"] = Json{{"filterMode", "All"},
                                   {"privilege", "user"},
                                   {"modeNames", Json::array({"mode1", "mode2", "mode3", "mode4"})},
                                   {"currentMode", 0}};
    }
  }
  ensureOptionsInitialized();
  Json& options = settings()["options"];
  if (options["switches"].empty()) {
    options["switches"] = Json::array({Json{{"switchId", 1}, {"ipaddr", item.ipaddr}, {"alias", ""}, {"model", kModel},
                                            {"portCount", defaultPortCount}}});
    options["switchCount"] = 1;
    debugLog(QStringLiteral("Initialized default switch from item.ipaddr: ") + item.ipaddr);
  }
  if (!options.contains("switchCount")) options["switchCount"] = static_cast<int>(options["switches"].size());
  // A restored list may hold entries without a usable id: they get no data.
  const Json switches = options["switches"];
  for (const Json& entry : switches) {
    const std::optional<int> id = entry.is_object() ? switchIdFrom(entry.value("switchId", Json())) : std::nullopt;
    if (!id) continue;
    Json& data = switchSettingsFor(*id);
    if (!data.empty() && data.contains(paths::kVlanMembership)) continue;
    const Json placeholder = placeholderSwitchData(multi_switch::portCountOf(entry, kDefaultPortCount));
    for (auto it = placeholder.begin(); it != placeholder.end(); ++it) data[it.key()] = it.value();
  }
  rebuildPorts(settings());
  parseSettings();
  updateUserOperationMode();
  updateLists();
  refresh.setValue(0);
}

}  // namespace brelo::kx734
