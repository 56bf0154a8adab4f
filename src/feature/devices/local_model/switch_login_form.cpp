#include "feature/devices/local_model/switch_login_form.h"

#include "common/json.h"
#include "common/debug_log.h"
#include "common/socket_support.h"
#include "feature/devices/local_model/http_url.h"
#include "feature/devices/local_model/rsa_encrypt.h"
#include "services/shared_http_service.h"

namespace brelo {

QString switchLoginForm(const QString& user, const QString& password, const QString& modulusHex,
                        const QString& exponentHex) {
  const QString secret = modulusHex.isEmpty() ? password : RSAEncrypt(password, modulusHex, exponentHex).encrypt();
  return QStringLiteral("_ds=1&username=") + user + QStringLiteral("&password=") + secret + QStringLiteral("&_de=1");
}

std::optional<QString> switchLoginModulus(const Json& reply) {
  if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object()) return std::nullopt;
  const Json& data = reply["data"];
  if (!data.contains("modulus") || data["modulus"].is_null()) return QStringLiteral("not-hex");
  if (!data["modulus"].is_string()) return std::nullopt;
  return QString::fromStdString(data["modulus"].get<std::string>());
}

Json switchListOf(const Json& settings) {
  if (!settings.is_object() || !settings.contains("options") || !settings["options"].is_object()) return Json::array();
  const Json& options = settings["options"];
  return options.contains("switches") && options["switches"].is_array() ? options["switches"] : Json::array();
}

QCoro::Task<int> logoutSwitchList(Json switches) {
  int result = 1;
  for (const Json& entry : switches) {
    const QString id = entry.is_object() && entry.contains("switchId") ? jsonValueText(entry["switchId"]) : QString();
    const QString address = entry.is_object() && entry.contains("ipaddr") ? jsonValueText(entry["ipaddr"]) : QString();
    if (address.isEmpty() || address == QLatin1String(net::kDemoAddress)) {
      debugLog(QStringLiteral("Skipping logout for switch ") + id + QStringLiteral(" (demo mode or invalid IP)"));
      continue;
    }
    debugLog(QStringLiteral("Logging out from switch ") + id + QStringLiteral(" at ") + address);
    try {
      const QString url = httpUrl(address, kSwitchLogoutPath);
      const HttpResponse response = co_await SharedHttpService::get(url);
      if (response.statusCode == 200) {
        debugLog(QStringLiteral("Successfully logged out from switch ") + id);
      } else {
        debugLog(QStringLiteral("Failed to logout from switch ") + id + QStringLiteral(" (status: ") +
                 QString::number(response.statusCode) + QStringLiteral(")"));
        result = 0;
      }
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("Error logging out from switch ") + id + QStringLiteral(": ") + QString::fromUtf8(e.what()));
      result = -1;
    }
  }
  debugLog(QStringLiteral("Logout process completed for all switches"));
  co_return result;
}

QCoro::Task<int> fetchSwitchLoginReply(QString url, std::function<bool(const Json&)> take, QString logName) {
  try {
    const HttpResponse response = co_await SharedHttpService::get(url);
    if (response.statusCode != 200) co_return 0;
    co_return take(jsonDecode(response.text)) ? 1 : -1;
  } catch (const std::exception& e) {
    debugLog(logName + QStringLiteral(" getModulus failed: ") + QString::fromUtf8(e.what()));
    co_return -1;
  }
}

QCoro::Task<int> postSwitchLoginToken(QString url, QByteArray body, QString contentType, QString logName) {
  HttpOptions options;
  options.contentType = contentType;
  options.withCredentials = true;
  try {
    const HttpBody payload(body);
    const HttpResponse response = co_await SharedHttpService::post(url, payload, options);
    co_return response.statusCode == 200 ? 1 : 0;
  } catch (const std::exception& e) {
    debugLog(logName + QStringLiteral(" sendToken0 failed: ") + QString::fromUtf8(e.what()));
    co_return -1;
  }
}

QCoro::Task<ConnResult> checkSwitchSession(QString url, bool requireObject, QString logName) {
  try {
    const HttpResponse response = co_await SharedHttpService::get(url);
    if (response.statusCode != 200) co_return ConnResult::failed;
    const Json reply = jsonDecode(response.text);
    if (!reply.is_object()) co_return requireObject ? ConnResult::exception : ConnResult::success;
    if (reply.contains("reason") && reply["reason"] == "notAuth") co_return ConnResult::nameOrPassError;
    co_return ConnResult::success;
  } catch (const std::exception& e) {
    debugLog(logName + QStringLiteral(" login check failed: ") + QString::fromUtf8(e.what()));
    co_return ConnResult::exception;
  }
}

}  // namespace brelo
