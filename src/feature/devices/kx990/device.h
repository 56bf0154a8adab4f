#pragma once
// KX-209/KX-990/KX-939 matrix and scene processor: the driver as far as the
// login dispatch, the page lifecycle and the user lock need it. Its login is
// the processor's form login on "/login.php"; the status reads, name writes
// and presets are still to come.
#include "common/basic_driver.h"

namespace brelo::kx990 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX209", "/MainPageKX990", "/MainPageKX939"};
inline constexpr const char* kLoginPage = "login.php";

// The page variables of a login answer ("var mx_port=18;" ...): integers for
// mx_port, mx_scene, mx_keypad and mx_login, the text found for mx_host and
// mx_key. Raises when an integer variable does not parse.
Json parseLoginPageVariables(const QString& page);

class Device : public DeviceDriver {
 public:
  Device();
  QString kindId() const override { return QStringLiteral("990"); }
  // success on a 302 answer, nameOrPassError on another answer, failed on an
  // error (success for the demo address).
  QCoro::Task<ConnResult> login(DeviceItem record) override;

  // The set-cookie values of the last successful login, for the status reads.
  QString cookie;
};

}  // namespace brelo::kx990
