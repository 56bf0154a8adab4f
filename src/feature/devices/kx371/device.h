#pragma once
// KX-574/KX-371 audio matrix mixer: the driver as far as the login dispatch,
// the page lifecycle and the user lock need it. Its login checks that the
// mixer's message port opens; the message protocol itself is still to come.
#include <chrono>

#include "common/basic_driver.h"

namespace brelo::kx371 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX574", "/MainPageKX371"};

struct LoginOptions {
  quint16 port = 3433;
  int attempts = 4;
  std::chrono::milliseconds connectTimeout{2000};
  std::chrono::milliseconds settle{350};
};

class Device : public DeviceDriver {
 public:
  Device();
  QString kindId() const override { return m_kindId; }
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  Json userLockableMap() const override;

  // Tests shorten the waits and move the port.
  static LoginOptions& loginOptions();

 private:
  QString m_kindId = QStringLiteral("371");
};

}  // namespace brelo::kx371
