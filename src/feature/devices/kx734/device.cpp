#include "feature/devices/kx734/device.h"

#include <QCoroTimer>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/socket_support.h"
#include "data/device_item.h"
#include "feature/devices/local_model/switch_login_form.h"
#include "services/shared_http_service.h"
#include "common/async/precise_timer.h"

namespace brelo::kx734 {

namespace {
QString kx734Url(const QString& address, const char* path) {
  return QStringLiteral("http://") + address + QString::fromLatin1(path);
}

bool kx734Skipped(const QString& address) { return address.isEmpty() || address == QLatin1String(kDemoAddress); }

QString kx734Text(const Json& entry, const char* key) {
  return entry.is_object() && entry.contains(key) ? jsonValueText(entry[key]) : QString();
}
}  // namespace

Device::Device() {
  settings()["options"] = Json{{"switches", Json::array()}, {"switchCount", 1}};
}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["ports"] = lockableGroup("ports", {"portInfo", "Input/Output Setup", "filterPorts", "Filter Ports"});
  map["deviceProperties"] = lockableGroup("deviceProperties", {"switchManagement", "Switch Management", "saveConfig", "Save Configuration", "showSwitchIds", "Show Switch IDs", "reboot", "Reboot", "manual", "Product Manual"});
  return map;
}

QCoro::Task<int> Device::getModulus(QString address) {
  const std::function<bool(const Json&)> take = [this](const Json& reply) { return setStatusInfo(reply); };
  const QString url = kx734Url(address, paths::kLoginQuery);
  const QString logName = QStringLiteral("KX734");
  co_return co_await fetchSwitchLoginReply(url, take, logName);
}

bool Device::setStatusInfo(const Json& reply) {
  const std::optional<QString> found = switchLoginModulus(reply);
  if (!found) return false;
  modulus = *found;
  return true;
}

void Device::setToken0(const QString& user, const QString& password) {
  m_token0 = switchLoginForm(user, password, modulus, exponent);
}

QCoro::Task<int> Device::sendToken0(QString address) {
  // The switch takes the whole form text as the name of the only member.
  Json body = Json::object();
  body[m_token0.toStdString()] = Json::object();
  return postSwitchLoginToken(kx734Url(address, paths::kLoginAuth), QByteArray::fromStdString(jsonEncodeUtf8(body)),
                              QStringLiteral("application/json"), QStringLiteral("KX734"));
}

QCoro::Task<ConnResult> Device::loginToSwitch(QString address, QString user, QString password) {
  if (co_await getModulus(address) != 1) co_return ConnResult::failed;
  setToken0(user, password);
  if (co_await sendToken0(address) != 1) co_return ConnResult::failed;
  if (loginPause.count() > 0) co_await preciseSleep(loginPause);
  const QString checkUrl = kx734Url(address, paths::kVlanMembership);
  const QString logName = QStringLiteral("KX734");
  co_return co_await checkSwitchSession(checkUrl, false, logName);
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (!record.username || !record.password) throw std::invalid_argument("KX734 login: the record has no user name or password");
  int attempts = 0;
  int successes = 0;
  for (const Json& entry : switchListOf(settings())) {
    const QString address = kx734Text(entry, "ipaddr");
    if (kx734Skipped(address)) continue;
    ++attempts;
    const QString name = kx734Text(entry, "switchId") + QStringLiteral(" at ") + address;
    debugLog(QStringLiteral("Attempting login to switch ") + name);
    const ConnResult result = co_await loginToSwitch(address, *record.username, *record.password);
    if (result == ConnResult::success) {
      ++successes;
      debugLog(QStringLiteral("Successfully logged into switch ") + name);
    } else {
      debugLog(QStringLiteral("Failed to login to switch ") + name + QStringLiteral(": ") + connResultName(result));
    }
  }
  if (attempts > 0) co_return successes > 0 ? ConnResult::success : ConnResult::failed;
  if (record.ipaddr == QLatin1String(kDemoAddress)) co_return ConnResult::failed;
  co_return co_await loginToSwitch(record.ipaddr, *record.username, *record.password);
}

QCoro::Task<int> Device::logout() {
  if (item.ipaddr == QLatin1String(kDemoAddress)) co_return 1;
  const Json switches = switchListOf(settings());
  co_return co_await logoutSwitchList(switches);
}

}  // namespace brelo::kx734
