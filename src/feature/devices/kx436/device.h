#pragma once
// KX-436 AV-over-IP controller: the driver as far as the login dispatch, the
// page lifecycle and the user lock need it. Its login opens the controller's
// command connection and waits for the welcome banner; the connection is kept
// for the device page. The command protocol is still to come.
#include <QTcpSocket>

#include <chrono>
#include <memory>

#include "common/basic_driver.h"
#include "common/greeting_login.h"

namespace brelo::kx436 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX436"};

using LoginOptions = net::GreetingLoginOptions;

class Device : public DeviceDriver {
 public:
  Device();
  ~Device() override;
  QString kindId() const override { return QStringLiteral("436"); }
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  Json userLockableMap() const override;

  QTcpSocket* session() const { return m_session.get(); }
  QByteArray banner() const { return m_banner; }

  static LoginOptions& loginOptions();

 private:
  std::unique_ptr<QTcpSocket> m_session;
  QByteArray m_banner;
};

}  // namespace brelo::kx436
