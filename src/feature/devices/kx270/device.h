#pragma once
// KX-270 multi-unit AV network switch on a form web UI: the driver as far as the login dispatch,
// the page lifecycle and the user lock need it, with its web session: the form login of each
// switch, the per-switch session cookie and the test of an answer's session. Reading and writes
// are still to come.
#include <chrono>
#include <map>

#include "common/command_queue.h"
#include "common/device_driver.h"
#include "services/shared_http_service.h"

namespace brelo::kx270 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX270"};

namespace paths {
inline constexpr const char* kLogin = "/goform/login";
inline constexpr const char* kLoginPage = "/login.asp";
}  // namespace paths

// The switch's own spelling of the first cookie name.
inline constexpr const char* kCookiePrefix = "BROSWERLANG=en; SESSIONID=";

class Device : public DeviceDriver {
 public:
  Device();
  QString kindId() const override { return QStringLiteral("270"); }
  Json userLockableMap() const override;
  CommandQueue* commandQueue() override { return &m_commandQueue; }

  // Logs in to every usable switch of the switch list (success when one did);
  // with none, to the record's own address (failed for the demo address).
  // Raises when the record has no user name or password.
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  // success, failed or exception; never raises for network trouble.
  QCoro::Task<ConnResult> loginToSwitch(QString address, QString user, QString password);
  // Drops the switch's session and logs in again with the record's credentials.
  QCoro::Task<bool> recoverAuthForSwitch(QString address);
  // True when the answer came from a logged-in session.
  static bool checkAuth(const HttpResponse& response);
  // The headers of every request to the switch after its login.
  HttpRequestHeaders getHeaders(const QString& address) const;
  // The switches' JavaScript-style object text decoded; an empty map for HTML
  // or text that does not decode.
  static Json safeJsonDecode(const QString& text);
  static QString normalizeSwitchIp(const Json& value);
  static QString normalizeSwitchIp(const QString& value) { return value.trimmed(); }

  // Normalised switch address -> Cookie header value of its session.
  std::map<QString, QString> sessionCookies;
  // Wait before every login of a switch.
  std::chrono::milliseconds loginPause{1000};

 private:
  CommandQueue m_commandQueue;
};

}  // namespace brelo::kx270
