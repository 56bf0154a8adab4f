#include "feature/devices/kx655/device.h"

#include <QCoroTimer>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/socket_support.h"
#include "data/device_item.h"
#include "feature/devices/local_model/local_model.h"
#include "feature/devices/local_model/switch_login_form.h"
#include "services/shared_http_service.h"
#include "common/async/precise_timer.h"

namespace brelo::kx655 {

namespace {
QString kx655Url(const QString& address, const char* path) {
  return QStringLiteral("http://") + address + QString::fromLatin1(path);
}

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

Device::Device() {
  inputCount = 11;
  outputCount = 11;
  presetCount = 9;
  settings()["options"] = kx655ConstructorOptions();
}

QCoro::Task<int> Device::getModulusForSwitch(QString address) {
  const QString logoutUrl = kx655Url(address, paths::kLogout);
  co_await getGeneric(address, logoutUrl);
  const std::function<bool(const Json&)> take = [this](const Json& reply) { return setStatusInfo(reply); };
  const QString url = kx655Url(address, paths::kLoginQuery);
  const QString logName = QStringLiteral("KX655");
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

QCoro::Task<int> Device::sendToken0ToSwitch(QString address) {
  return postSwitchLoginToken(kx655Url(address, paths::kLoginAuth), m_token0.toUtf8(),
                              QString::fromLatin1(LocalModelTexts::kFormContentType), QStringLiteral("KX655"));
}

QCoro::Task<ConnResult> Device::loginToAddress(QString address, QString user, QString password,
                                               std::chrono::milliseconds pause) {
  if (co_await getModulusForSwitch(address) != 1) co_return ConnResult::failed;
  setToken0(user, password);
  if (co_await sendToken0ToSwitch(address) != 1) co_return ConnResult::failed;
  if (pause.count() > 0) co_await preciseSleep(pause);
  const QString checkUrl = kx655Url(address, paths::kRoutingVlan);
  const QString logName = QStringLiteral("KX655");
  co_return co_await checkSwitchSession(checkUrl, true, logName);
}

QCoro::Task<ConnResult> Device::loginToSwitch(QString address, QString user, QString password) {
  return loginToAddress(std::move(address), std::move(user), std::move(password), std::chrono::milliseconds(0));
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (!record.username || !record.password) throw std::invalid_argument("KX655 login: the record has no user name or password");
  const Json switches = switchListOf(settings());
  int attempts = 0;
  int successes = 0;
  for (const Json& entry : switches) {
    const QString address = entry.is_object() && entry.contains("ipaddr") ? jsonValueText(entry["ipaddr"]) : QString();
    if (address.isEmpty() || address == QLatin1String(kDemoAddress)) continue;
    ++attempts;
    debugLog(QStringLiteral("Attempting login to switch at ") + address);
    const ConnResult result = co_await loginToSwitch(address, *record.username, *record.password);
    if (result == ConnResult::success) {
      ++successes;
      debugLog(QStringLiteral("Successfully logged into switch at ") + address);
    } else {
      debugLog(QStringLiteral("Failed to login to switch at ") + address + QStringLiteral(": ") + connResultName(result));
    }
  }
  if (attempts == 0) co_return co_await loginToAddress(record.ipaddr, *record.username, *record.password, ownAddressPause);
  co_return successes > 0 ? ConnResult::success : ConnResult::failed;
}

QCoro::Task<int> Device::logout() {
  if (item.ipaddr == QLatin1String(kDemoAddress)) co_return 1;
  const Json switches = switchListOf(settings());
  co_return co_await logoutSwitchList(switches);
}

}  // namespace brelo::kx655
