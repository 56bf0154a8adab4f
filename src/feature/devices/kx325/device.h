#pragma once
// KX-325/KX-254 PoE managed switch: the driver as far as the login dispatch,
// the page lifecycle and the user lock need it. Its login is the switch's web
// form login; polling and VLAN routing are still to come.
#include "common/basic_driver.h"
#include "services/shared_http_service.h"

namespace brelo::kx325 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX325", "/MainPageKX254"};

namespace paths {
inline constexpr const char* kLoginCookie = "/en/login_cookie.htm";
inline constexpr const char* kLoginReferer = "/en/login.htm";
inline constexpr const char* kLogoutReferer = "/en/redirect_login_cookie.htm";
}  // namespace paths

struct LoginArgs {
  std::optional<QString> ipaddr;
  std::optional<QString> username;
  std::optional<QString> password;
  int index = 0;  // accepted, not used
};

class Device : public DeviceDriver {
 public:
  Device();
  QString kindId() const override { return m_kindId; }
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  // Address and credentials default to the record's.
  QCoro::Task<ConnResult> login(DeviceItem record, LoginArgs args);
  QCoro::Task<ConnResult> logout(DeviceItem record);

  // The header set of the switch's browser-like requests for address A, user
  // name U and password P (the cookie carries them: the switch needs it).
  static HttpRequestHeaders browserHeaders(const QString& address, const QString& user, const QString& password,
                                           const char* refererPath);

 private:
  QString m_kindId = QStringLiteral("325");
};

}  // namespace brelo::kx325
