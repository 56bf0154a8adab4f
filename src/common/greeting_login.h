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

// A greeting is a banner line or a prompt: a peer that sends more than this
// without one is not greeting, and what it sends is not kept.
inline constexpr qsizetype kGreetingMaxBytes = 16 * 1024;

// Connects to host:port and reads until `isGreeting(received)` holds. One
// deadline covers the lookup, the connect, the wait and the close. Refused,
// silent, closing and unusable hosts, and ones that send `maxBytes` without
// a greeting, answer greeted == false.
QCoro::Task<GreetingResult> awaitGreeting(QString host, quint16 port, std::chrono::milliseconds deadline,
                                          std::function<bool(const QByteArray&)> isGreeting,
                                          qsizetype maxBytes = kGreetingMaxBytes);

}  // namespace brelo::net
