#include "feature/devices/kx990/device.h"

#include <QRegularExpression>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/socket_support.h"
#include "data/device_item.h"
#include "feature/devices/local_model/local_model.h"
#include "services/shared_http_service.h"

namespace brelo::kx990 {

namespace {
bool isIntegerVariable(const QString& name) { return name != QLatin1String("mx_host") && name != QLatin1String("mx_key"); }
}  // namespace

Json parseLoginPageVariables(const QString& page) {
  // mx_keypad comes before mx_key so the longer name wins.
  static const QRegularExpression variable(
      QStringLiteral("var (mx_port|mx_scene|mx_keypad|mx_host|mx_key|mx_login)=([^;\\n]*);"));
  Json found = Json::object();
  for (auto it = variable.globalMatch(page); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString name = match.captured(1);
    const QString value = match.captured(2);
    if (isIntegerVariable(name)) {
      bool ok = false;
      const qlonglong number = value.trimmed().toLongLong(&ok);
      if (!ok) throw std::invalid_argument(("page variable " + name + " is not an integer").toStdString());
      found[name.toStdString()] = number;
    } else {
      found[name.toStdString()] = value;
    }
  }
  return found;
}

Device::Device() = default;

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  const bool demo = record.ipaddr == QLatin1String(kDemoAddress);
  HttpOptions options;
  options.contentType = QString::fromLatin1(LocalModelTexts::kFormContentType);
  options.withCredentials = true;
  options.followRedirects = false;  // the 302 itself says the login worked
  // The processor expects the fields as typed, without percent-encoding.
  const QString body = QStringLiteral("username=") + record.usernameOrEmpty() + QStringLiteral("&password=") +
                       record.passwordOrEmpty();
  try {
    // Named: no temporaries inside co_await.
    const QString url = QStringLiteral("http://") + record.ipaddr + QStringLiteral("/") + QString::fromLatin1(kLoginPage);
    const HttpBody payload(body);
    const HttpResponse response = co_await SharedHttpService::post(url, payload, options);
    Json variables = parseLoginPageVariables(response.text);
    Json shown = variables;
    if (shown.contains("mx_key")) shown["mx_key"] = "***";
    debugLog(QStringLiteral("login page variables: ") + jsonEncode(shown));
    settings()[kLoginPage] = std::move(variables);
    if (response.statusCode != 302) co_return ConnResult::nameOrPassError;
    QStringList cookies;
    for (const auto& [name, value] : response.headers)
      if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
        for (const QByteArray& one : value.split('\n'))  // the client joins repeated headers by line
          cookies << QString::fromLatin1(one.left(one.indexOf(';') < 0 ? one.size() : one.indexOf(';'))).trimmed();
    cookie = cookies.join(QStringLiteral("; "));
    co_return ConnResult::success;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("login exception: ") + QString::fromUtf8(e.what()));
    co_return demo ? ConnResult::success : ConnResult::failed;
  }
}

}  // namespace brelo::kx990
