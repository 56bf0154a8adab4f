#include "feature/devices/kx519/device.h"

#include "common/debug_log.h"
#include "common/json.h"
#include "common/socket_support.h"
#include "data/device_item.h"
#include "feature/devices/local_model/local_model.h"
#include "feature/devices/local_model/switch_login_form.h"
#include "services/shared_http_service.h"

namespace brelo::kx519 {

namespace {
QString kx519Url(const DeviceItem& record, const char* path) {
  return QStringLiteral("http://") + record.ipaddr + QString::fromLatin1(path);
}
}  // namespace

Device::Device() = default;

QCoro::Task<int> Device::getModulus(DeviceItem record) {
  const QString logoutUrl = kx519Url(record, kSwitchLogoutPath);
  co_await getGeneric(record.ipaddr, logoutUrl);
  const std::function<bool(const Json&)> take = [this](const Json& reply) { return setStatusInfo(reply); };
  const QString url = kx519Url(record, paths::kLoginQuery);
  const QString logName = QStringLiteral("KX519");
  co_return co_await fetchSwitchLoginReply(url, take, logName);
}

bool Device::setStatusInfo(const Json& reply) {
  // Without a usable modulus a marker makes the encryption fail loudly.
  const std::optional<QString> found = switchLoginModulus(reply);
  if (!found) return false;
  modulus = *found;
  return true;
}

void Device::setToken0(const QString& user, const QString& password) {
  m_token0 = switchLoginForm(user, password, modulus, exponent);
}

QCoro::Task<int> Device::sendToken0(DeviceItem record) {
  return postSwitchLoginToken(kx519Url(record, paths::kLoginAuth), m_token0.toUtf8(),
                              QString::fromLatin1(LocalModelTexts::kFormContentType), QStringLiteral("KX519"));
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (!record.username || !record.password) throw std::invalid_argument("KX519 login: the record has no user name or password");
  if (co_await getModulus(record) != 1) co_return ConnResult::failed;
  setToken0(*record.username, *record.password);
  if (co_await sendToken0(record) != 1) co_return ConnResult::failed;
  const QString checkUrl = kx519Url(record, paths::kRoutingVlan);
  const QString logName = QStringLiteral("KX519");
  co_return co_await checkSwitchSession(checkUrl, false, logName);
}

QCoro::Task<int> Device::logout() {
  if (item.ipaddr == QLatin1String(kDemoAddress)) co_return 1;
  try {
    const QString url = kx519Url(item, kSwitchLogoutPath);
    const HttpResponse response = co_await SharedHttpService::get(url);
    co_return response.statusCode == 200 ? 1 : 0;
  } catch (const std::exception&) {
    co_return -1;
  }
}

}  // namespace brelo::kx519
