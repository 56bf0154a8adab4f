#pragma once
// KX-305 matrix and video-wall controller: the driver as far as the login
// dispatch, the page lifecycle and the user lock need it. Its login opens the
// controller's Telnet session and waits for the greeting; the session is kept
// for the device page. The KXY command set is still to come.
#include <QTcpSocket>

#include <chrono>
#include <memory>

#include "common/basic_driver.h"
#include "common/greeting_login.h"

namespace brelo::kx305 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX305"};

using LoginOptions = net::GreetingLoginOptions;

class Device : public DeviceDriver {
 public:
  Device();
  ~Device() override;
  QString kindId() const override { return QStringLiteral("305"); }
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  Json userLockableMap() const override;

  // The open session, or null.
  QTcpSocket* session() const { return m_session.get(); }
  // Cleared for good when a login times out.
  bool reconnectEnabled() const { return m_reconnectEnabled; }

  static LoginOptions& loginOptions();

 private:
  std::unique_ptr<QTcpSocket> m_session;
  bool m_reconnectEnabled = true;
};

}  // namespace brelo::kx305
