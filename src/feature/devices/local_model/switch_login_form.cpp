#include "feature/devices/local_model/switch_login_form.h"

#include "common/json.h"
#include "feature/devices/local_model/rsa_encrypt.h"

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

}  // namespace brelo
