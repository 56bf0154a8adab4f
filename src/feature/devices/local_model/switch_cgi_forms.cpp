#include "feature/devices/local_model/switch_cgi_forms.h"

#include <QRegularExpression>
#include <QUrl>

#include "common/json.h"

namespace brelo::switch_cgi {

QString formValue(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QString accountBody(const QString& user, const QString& encryptedPassword, const QString& priv) {
  return QLatin1String(kFormStart) + QStringLiteral("userName=") + formValue(user) + QStringLiteral("&password=") +
         encryptedPassword + QStringLiteral("&confirmPassword=&priv=") + formValue(priv) + QLatin1String(kFormEnd);
}

QString accountDeleteBody(const QString& user) {
  return QLatin1String(kFormStart) + QStringLiteral("user=") + formValue(user) + QLatin1String(kFormEnd);
}

QString rebootBody() {
  Json body = Json::object();
  body[kRebootMember] = Json::object();
  return jsonEncode(body);
}

QString redactFormForLog(const QString& body) {
  static const QRegularExpression password(QStringLiteral("((?:^|&)password=)[^&]*"));
  QString out = body;
  return out.replace(password, QStringLiteral("\\1***"));
}

bool isHexText(const QString& text) {
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
  return hex.match(text).hasMatch();
}

}  // namespace brelo::switch_cgi
