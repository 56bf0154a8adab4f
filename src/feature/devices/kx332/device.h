#pragma once
// KX-332 HDMI matrix: the driver as far as the login dispatch, the page
// lifecycle and the user lock need it. Its login is the matrix's LGI request;
// status reads and routing are still to come.
#include <functional>

#include "common/basic_driver.h"

namespace brelo::kx332 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX332"};
inline constexpr const char* kLoginPath = "/LGI?";

// The LGI query: the offset digit, then a + code - index for each character of
// the user name, ",", and the same for the password.
QString lgiQuery(const QString& user, const QString& password, int offset);

class Device : public DeviceDriver {
 public:
  Device();
  QString kindId() const override { return QStringLiteral("332"); }
  QCoro::Task<ConnResult> login(DeviceItem record) override;

  // The offset draw (0 to 8); tests fix it.
  static std::function<int()>& offsetSource();
};

}  // namespace brelo::kx332
