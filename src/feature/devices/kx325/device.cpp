#include "feature/devices/kx325/device.h"

#include <QUrl>

#include "common/debug_log.h"
#include "common/socket_support.h"
#include "data/device_item.h"
#include "feature/devices/local_model/http_url.h"
#include "feature/devices/local_model/local_model.h"

namespace brelo::kx325 {

namespace {
constexpr const char* kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,*/*;q=0.8";
constexpr const char* kLoginAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/91.0.4472.124 Safari/537.36";
constexpr const char* kLogoutAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/125.0.0.0 Safari/537.36 "
    "Edg/125.0.0.0";
constexpr int kLogoutAttempts = 3;

}  // namespace

Device::Device() = default;

HttpRequestHeaders Device::browserHeaders(const QString& address, const QString& user, const QString& password,
                                          const char* refererPath) {
  return {
      {QStringLiteral("Connection"), QStringLiteral("keep-alive")},
      {QStringLiteral("Accept"), QString::fromLatin1(kAccept)},
      {QStringLiteral("Accept-Encoding"), QStringLiteral("gzip, deflate")},
      {QStringLiteral("Accept-Language"), QStringLiteral("en-US,en;q=0.9")},
      {QStringLiteral("Cache-Control"), QStringLiteral("max-age=0")},
      {QStringLiteral("Host"), address},
      {QStringLiteral("Origin"), QStringLiteral("http://") + address},
      {QStringLiteral("Referer"), httpUrl(address, refererPath)},
      {QStringLiteral("Upgrade-Insecure-Requests"), QStringLiteral("1")},
      {QStringLiteral("User-Agent"), QString::fromLatin1(kLoginAgent)},
      {QStringLiteral("Cookie"), QStringLiteral("userName=") + user + QStringLiteral("; password=") + password},
  };
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) { return login(std::move(record), LoginArgs{}); }

QCoro::Task<ConnResult> Device::login(DeviceItem record, LoginArgs args) {
  item = record;
  if (record.ipaddr == QLatin1String(kDemoAddress)) co_return ConnResult::success;
  const QString address = args.ipaddr.value_or(record.ipaddr);
  const QString user = args.username.value_or(record.usernameOrEmpty());
  const QString password = args.password.value_or(record.passwordOrEmpty());
  const QByteArray form = "cookie_exist=true&userName=" + QUrl::toPercentEncoding(user) +
                         "&password=" + QUrl::toPercentEncoding(password);
  HttpRequestHeaders headers{{QStringLiteral("Content-Type"), QString::fromLatin1(LocalModelTexts::kFormContentType)}};
  headers += browserHeaders(address, user, password, paths::kLoginReferer);
  HttpOptions options;
  options.contentType = QString::fromLatin1(LocalModelTexts::kFormContentType);
  options.headers = headers;
  options.withCredentials = true;
  try {
    const QString url = httpUrl(address, paths::kLoginCookie);
    const HttpBody payload(form);
    const HttpResponse response = co_await SharedHttpService::post(url, payload, options);
    if (response.statusCode == 200) co_return ConnResult::success;
    if (response.statusCode == 401 || response.statusCode == 403) co_return ConnResult::nameOrPassError;
    co_return ConnResult::failed;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("login error: ") + QString::fromUtf8(e.what()));
    co_return ConnResult::failed;
  }
}

QCoro::Task<ConnResult> Device::logout(DeviceItem record) {
  if (record.ipaddr == QLatin1String(kDemoAddress)) co_return ConnResult::success;
  HttpOptions options;
  options.headers = HttpRequestHeaders{
      {QStringLiteral("Connection"), QStringLiteral("keep-alive")},
      {QStringLiteral("Accept"), QString::fromLatin1(kAccept)},
      {QStringLiteral("Accept-Language"), QStringLiteral("en-US,en;q=0.9")},
      {QStringLiteral("Referer"), httpUrl(record.ipaddr, paths::kLogoutReferer)},
      {QStringLiteral("Upgrade-Insecure-Requests"), QStringLiteral("1")},
      {QStringLiteral("User-Agent"), QString::fromLatin1(kLogoutAgent)},
      {QStringLiteral("Cookie"), QStringLiteral("globalLangCode=en; vldcode=; userName=; password=")},
  };
  for (int attempt = 0; attempt < kLogoutAttempts; ++attempt) {
    try {
      const QString url = httpUrl(record.ipaddr, paths::kLoginCookie);
      const HttpResponse response = co_await SharedHttpService::get(url, options);
      co_return response.statusCode == 401 ? ConnResult::success : ConnResult::failed;
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("logout error: ") + QString::fromUtf8(e.what()));
    }
  }
  co_return ConnResult::failed;
}

}  // namespace brelo::kx325
