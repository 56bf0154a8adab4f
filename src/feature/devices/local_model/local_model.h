#pragma once
// Request helpers the drivers share: three HTTP helpers that answer only
// whether the request worked, and the form login of the matrices that speak
// the key=value "Sx" web protocol. All go through the shared HTTP service;
// the demo address succeeds without traffic.
#include <chrono>
#include <optional>

#include <QString>
#include <QCoroTask>

#include "common/device_driver.h"
#include "data/device_item.h"
#include "services/shared_http_service.h"

namespace brelo {

namespace LocalModelTexts {
inline constexpr const char* kFormContentType = "application/x-www-form-urlencoded";
inline constexpr const char* kSxLoginPath = "/login.set";
inline constexpr const char* kSxCookieName = "sx_login_name=";
inline constexpr const char* kSxCookiePassword = "; sx_login_pwd=";
inline constexpr const char* kSxBodyId = "#login id=";
inline constexpr const char* kSxBodyPassword = " psd=";
inline constexpr const char* kSxStatusKey = "status";
inline constexpr const char* kNoCookieLog = "postWithCookie: no cookie; unauthenticated POST";
}  // namespace LocalModelTexts

// GET of a full URL: true for status 200.
QCoro::Task<bool> getGeneric(QString ipaddr, QString url);

// Form POST of `data` to "http://<ipaddr>/<path>": true for status 200.
QCoro::Task<bool> postGeneric(HttpBody data, QString ipaddr, QString path);

// Form POST with a session cookie, up to `attempts` tries: true for a 2xx
// status. A failed try with an error waits retryBase / attempts before the
// next (1000 ms for one attempt, 500 ms for two, 333 ms for three). A
// missing address gives false without traffic.
QCoro::Task<bool> postWithCookie(QString cookie, std::optional<QString> ipaddr, QString path, HttpBody data,
                                 int attempts = 1, std::chrono::milliseconds retryBase = std::chrono::milliseconds(1000));

// The "Sx" login: success when the answer's "status" equals successStatus,
// nameOrPassError when it equals statusNameOrPassError, failed otherwise.
QCoro::Task<ConnResult> loginSx(DeviceItem item, QString successStatus, bool base64Encrypt = false,
                                QString statusNameOrPassError = QStringLiteral("0"));

}  // namespace brelo
