#include "feature/devices/local_model/local_model.h"

#include <QDateTime>

#include <QCoroTimer>

#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/log_redact.h"
#include "common/async/precise_timer.h"

namespace brelo {

namespace local_model_detail {

using namespace LocalModelTexts;

bool isDemo(const QString& ipaddr) { return ipaddr == QLatin1String(kDemoAddress); }

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

HttpOptions formOptions(const QString& cookie = QString()) {
  HttpOptions options;
  options.contentType = QString::fromLatin1(kFormContentType);
  if (!cookie.isEmpty()) options.headers = HttpRequestHeaders{{QStringLiteral("Cookie"), cookie}};
  // Form bodies often carry logins: they never follow a redirect elsewhere.
  options.withCredentials = true;
  return options;
}

QString bodyForLog(const HttpBody& data) { return bodySizeForLog(data.encode(QString::fromLatin1(kFormContentType)).size()); }

// The answer's pairs for the log, with secret keys and credential-looking values hidden.
QString pairsForLog(const Json& pairs) { return jsonEncode(redactJsonForLog(pairs)); }

}  // namespace local_model_detail

using namespace local_model_detail;

QCoro::Task<bool> getGeneric(QString ipaddr, QString url) {
  debugLog(QStringLiteral("getGeneric: ") + ipaddr + QStringLiteral(", ") + redactUrlForLog(url));
  if (isDemo(ipaddr)) co_return true;
  try {
    const HttpResponse response = co_await SharedHttpService::get(url);
    co_return response.statusCode == 200;
  } catch (const std::exception&) {
    // Logged by the service.
  }
  co_return false;
}

QCoro::Task<bool> postGeneric(HttpBody data, QString ipaddr, QString path) {
  debugLog(QStringLiteral("postGeneric: ") + bodyForLog(data) + QStringLiteral(", ") + ipaddr + QStringLiteral(", ") +
           redactUrlForLog(path));
  if (isDemo(ipaddr)) co_return true;
  QString error;
  try {
    const QString url = QStringLiteral("http://") + ipaddr + QLatin1Char('/') + path;
    const std::optional<HttpOptions> options = formOptions();
    const HttpResponse response = co_await SharedHttpService::post(url, data, options);
    co_return response.statusCode == 200;
  } catch (const std::exception& e) {
    error = errorText(e);
  }
  debugLog(QStringLiteral("postGeneric error: ") + error);
  co_return false;
}

QCoro::Task<bool> postWithCookie(QString cookie, std::optional<QString> ipaddr, QString path, HttpBody data,
                                 int attempts, std::chrono::milliseconds retryBase) {
  if (!ipaddr || ipaddr->isEmpty()) {
    // Nothing was sent, so nothing was stored on a device.
    debugLog(QStringLiteral("postWithCookie: no address; nothing sent"));
    co_return false;
  }
  const QString url = QStringLiteral("http://") + *ipaddr + QLatin1Char('/') + path;
  const QString logUrl = redactUrlForLog(url);
  const QString logBody = bodyForLog(data);
  debugLog(QStringLiteral("postWithCookie: ") + logBody + QLatin1Char('\n') + logUrl);
  if (isDemo(*ipaddr)) co_return true;

  const HttpOptions options = formOptions(cookie);
  if (cookie.isEmpty()) debugLog(QString::fromLatin1(kNoCookieLog));
  const auto retryWait = retryBase / std::max(attempts, 1);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    QString error;
    try {
      const HttpResponse response = co_await SharedHttpService::post(url, data, options);
      debugLog(QStringLiteral("postWithCookie: ") + logUrl + QLatin1Char(' ') + QString::number(response.statusCode) +
               QStringLiteral(" | ") + logBody);
      if (response.statusCode >= 200 && response.statusCode <= 299) co_return true;
      continue;
    } catch (const std::exception& e) {
      error = errorText(e);
    }
    debugLog(QStringLiteral("postWithCookie catch: ") + logUrl + QLatin1Char(' ') + error);
    co_await preciseSleep(retryWait);
  }
  co_return false;
}

QCoro::Task<ConnResult> loginSx(DeviceItem item, QString successStatus, bool base64Encrypt,
                                QString statusNameOrPassError) {
  debugLog(QStringLiteral("loginSx(") + item.kxId + QStringLiteral(", ") + item.ipaddr + QLatin1Char(')'));
  if (isDemo(item.ipaddr)) co_return ConnResult::success;

  ConnResult result = ConnResult::failed;
  QString error;
  try {
    QString user = item.usernameOrEmpty();
    QString password = item.passwordOrEmpty();
    if (base64Encrypt) {
      user = base64UrlEncode(user);
      password = base64UrlEncode(password);
    }
    const QString url = QStringLiteral("http://") + item.ipaddr + QLatin1String(kSxLoginPath) +
                        QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString cookie = QLatin1String(kSxCookieName) + user + QLatin1String(kSxCookiePassword) + password;
    const QByteArray body = (QLatin1String(kSxBodyId) + user + QLatin1String(kSxBodyPassword) + password).toUtf8();
    // The body and the cookie hold the credentials: only the URL is logged.
    debugLog(QStringLiteral("POST ") + url);

    HttpOptions options;
    options.contentType = QString::fromLatin1(kFormContentType);
    options.headers = HttpRequestHeaders{{QStringLiteral("Content-Type"), QString::fromLatin1(kFormContentType)},
                                         {QStringLiteral("Cookie"), cookie},
                                         {QStringLiteral("Content-Length"), QString::number(body.size())}};
    options.withCredentials = true;
    const HttpResponse response = co_await SharedHttpService::post(url, body, options);
    if (response.statusCode == 200) {
      const Json pairs = extractKeyValuePairs(response.text);
      debugLog(QStringLiteral("loginSx pairs: ") + pairsForLog(pairs));
      const auto it = pairs.find(kSxStatusKey);
      const std::optional<QString> status =
          it != pairs.end() && it->is_string() ? std::optional<QString>(jsonString(*it)) : std::nullopt;
      result = status && *status == statusNameOrPassError ? ConnResult::nameOrPassError : ConnResult::failed;
      if (status && *status == successStatus) result = ConnResult::success;
    }
  } catch (const std::exception& e) {
    error = errorText(e);
  }
  if (!error.isNull()) debugLog(QStringLiteral("Error: ") + error);
  debugLog(connResultName(result));
  co_return result;
}

}  // namespace brelo
