#include "feature/devices/local_model/switch_login_form.h"

#include "common/json.h"
#include "common/debug_log.h"
#include "common/socket_support.h"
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
      const HttpResponse response =
          co_await SharedHttpService::get(QStringLiteral("http://") + address + QString::fromLatin1(kSwitchLogoutPath));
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

}  // namespace brelo
