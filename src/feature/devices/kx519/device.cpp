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
  co_await getGeneric(record.ipaddr, kx519Url(record, kSwitchLogoutPath));
  try {
    const HttpResponse response = co_await SharedHttpService::get(kx519Url(record, paths::kLoginQuery));
    if (response.statusCode != 200) co_return 0;
    co_return setStatusInfo(jsonDecode(response.text)) ? 1 : -1;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("KX519 getModulus failed: ") + QString::fromUtf8(e.what()));
    co_return -1;
  }
}

bool Device::setStatusInfo(const Json& reply) {
  if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object()) return false;
  const Json& data = reply["data"];
  // Without a modulus the marker "admin" makes the encryption fail loudly.
  modulus = data.contains("modulus") ? jsonValueText(data["modulus"]) : QStringLiteral("admin");
  return true;
}

void Device::setToken0(const QString& user, const QString& password) {
  m_token0 = switchLoginForm(user, password, modulus, exponent);
}

QCoro::Task<int> Device::sendToken0(DeviceItem record) {
  HttpOptions options;
  options.contentType = QString::fromLatin1(LocalModelTexts::kFormContentType);
  options.withCredentials = true;
  try {
    const HttpResponse response = co_await SharedHttpService::post(kx519Url(record, paths::kLoginAuth), HttpBody(m_token0), options);
    co_return response.statusCode == 200 ? 1 : 0;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("KX519 sendToken0 failed: ") + QString::fromUtf8(e.what()));
    co_return -1;
  }
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (!record.username || !record.password) throw std::invalid_argument("KX519 login: the record has no user name or password");
  if (co_await getModulus(record) != 1) co_return ConnResult::failed;
  setToken0(*record.username, *record.password);
  if (co_await sendToken0(record) != 1) co_return ConnResult::failed;
  try {
    const HttpResponse response = co_await SharedHttpService::get(kx519Url(record, paths::kRoutingVlan));
    if (response.statusCode != 200) co_return ConnResult::failed;
    const Json reply = jsonDecode(response.text);
    if (reply.is_object() && reply.contains("reason") && reply["reason"] == "notAuth") co_return ConnResult::nameOrPassError;
    co_return ConnResult::success;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("KX519 login check failed: ") + QString::fromUtf8(e.what()));
    co_return ConnResult::exception;
  }
}

QCoro::Task<int> Device::logout() {
  if (item.ipaddr == QLatin1String(kDemoAddress)) co_return 1;
  try {
    const HttpResponse response = co_await SharedHttpService::get(kx519Url(item, kSwitchLogoutPath));
    co_return response.statusCode == 200 ? 1 : 0;
  } catch (const std::exception&) {
    co_return -1;
  }
}

}  // namespace brelo::kx519
