#pragma once
// Logins that only prove the device talks: open its command connection and
// wait for its greeting (a banner or a prompt). The connected socket is handed
// back so the driver can keep it as its session.
#include <QByteArray>
#include <QString>
#include <QTcpSocket>
#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace brelo::net {

// Where a greeting login connects and how long it waits. Each family keeps
// one process-wide set, which tests move to a fake and shorten.
struct GreetingLoginOptions {
  quint16 port = 23;  // the command port (Telnet)
  std::chrono::milliseconds wait{5000};
};

struct GreetingResult {
  std::unique_ptr<QTcpSocket> socket;  // connected; null unless greeted
  QByteArray received;                 // everything read before the greeting test passed
  bool greeted = false;
};

// Connects to host:port and reads until `isGreeting(received)` holds. One
// deadline covers the lookup, the connect and the wait. Refused, silent,
// closing and unusable hosts answer greeted == false.
QCoro::Task<GreetingResult> awaitGreeting(QString host, quint16 port, std::chrono::milliseconds deadline,
                                          std::function<bool(const QByteArray&)> isGreeting);

}  // namespace brelo::net
