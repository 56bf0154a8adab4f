#pragma once
// Runs every network sender once against one destination text, with loopback
// fakes on every local address (IPv4 and IPv6) of the probe's ports, and
// reports which senders went ahead instead of refusing. The fakes catch what a
// connect or send to an any-address would turn into local traffic.
#include <QHostAddress>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/login_switch.h"
#include "common/tcp.h"
#include "common/telnet.h"
#include "common/udp.h"
#include "feature/devices/kx7/connections/connection_manager.h"
#include "fakes/http_fake.h"
#include "fakes/tcp_line_fake.h"
#include "fakes/udp_peer_fake.h"
#include "services/mvtp/vi794_udp_client.h"
#include "services/shared_http_service.h"
#include "support/test_support.h"

namespace brelo::test {

class SenderProbe {
 public:
  static constexpr quint16 kTcpPort = 9131;
  static constexpr quint16 kUdpPort = 9132;
  static constexpr quint16 kHttpPort = 9133;

  SenderProbe() : m_http(QHostAddress(QHostAddress::Any), kHttpPort) {
    m_http.onText("GET", QStringLiteral("/"), 200, "ok");
  }

  // False when a fake could not take its port; the probe then proves nothing.
  bool listen() {
    return m_tcp.listen(QHostAddress(QHostAddress::Any), kTcpPort) &&
           m_udp.bind(QHostAddress(QHostAddress::Any), kUdpPort) == kUdpPort && m_http.listen();
  }

  // Connections, datagrams and requests the fakes have seen so far.
  int traffic() const {
    return m_tcp.connectionCount() + static_cast<int>(m_udp.count()) + m_http.connectionCount();
  }

  // The senders that did not refuse `host`.
  QStringList acceptedBy(const QString& host) {
    using namespace std::chrono_literals;
    QStringList accepted;
    const bool demo = host == QLatin1String("999.999.999.999");

    const QList<int> tcp = run(sendTCP(host, kTcpPort, "x", TcpSendTimings{500ms, 200ms, 500ms}));
    if (tcp != tcpStatusResult(TcpStatus::kInvalidAddress) && tcp != tcpStatusResult(TcpStatus::kDemo))
      accepted << QStringLiteral("sendTCP");

    const std::optional<QString> oneshot =
        run(sendTCPOneshotReporting(host, kTcpPort, "x", TcpOneshotTimings{500ms, 0, 0, 500ms}));
    if (!(demo && !oneshot) && oneshot != QStringLiteral("Invalid IP address")) accepted << QStringLiteral("sendTCPOneshot");

    const TelnetOneshotTimings telnetTimings{500ms, 100ms, 10ms, 0, 0, 500ms};
    const std::optional<QString> telnet = run(sendTelnetOneshotReporting(
        host, kTcpPort, "x", 20ms, TelnetOptionPolicy(), 0ms, false, std::nullopt, telnetTimings));
    const bool telnetRefused = (demo && !telnet) || (telnet && (*telnet == QLatin1String("Invalid IP address") ||
                                                                telnet->startsWith(QLatin1String("refusing unroutable"))));
    if (!telnetRefused) accepted << QStringLiteral("sendTelnetOneshot");

    UdpSendOptions udpOptions;
    udpOptions.broadcastAddress = QStringLiteral("127.0.0.1");
    udpOptions.lookupTimeout = 1000ms;
    udpOptions.closeDelay = 0ms;
    if (errorOf(sendUDP(kUdpPort, "x", host, udpOptions)).find("UDP: refusing unroutable host") == std::string::npos)
      accepted << QStringLiteral("sendUDP");

    UdpListenOptions listenOptions;
    listenOptions.broadcast = false;
    listenOptions.host = host;
    listenOptions.broadcastAddress = QStringLiteral("127.0.0.1");
    listenOptions.lookupTimeout = 1000ms;
    DebugLog::clearRecent();
    run(sendAndListenUDP(kUdpPort, "x", std::nullopt, 0ms, listenOptions));
    if (!DebugLog::contains("Error: UDP: refusing unroutable host")) accepted << QStringLiteral("sendAndListenUDP");

    Vi794Network network;
    network.lookupTimeout = 1000ms;
    network.sendSettle = 0ms;
    const Vi794UdpClient vi794(QStringLiteral("127.0.0."), QStringLiteral("127.0.0.1"), network);
    Vi794SendOptions mvtp;
    mvtp.host = host;
    mvtp.dport = kUdpPort;
    mvtp.sport = 0;
    if (errorOf(dropResult(vi794.sendMvtp(Json{{"cmd", "x"}}, mvtp))).find("refusing unroutable") == std::string::npos)
      accepted << QStringLiteral("sendMvtp");
    if (run(vi794.pingReachable(host, 1000ms))) accepted << QStringLiteral("pingReachable");

    // A URL that does not parse is left to the client, which fails it unsent.
    const QString url = httpUrl(host);
    if (QUrl(url, QUrl::TolerantMode).isValid() &&
        !run(httpRefusal(url)).startsWith(QLatin1String("Skipped GET request: host is clearly unusable")))
      accepted << QStringLiteral("SharedHttpService");

    kx7::ConnectionManager::resetForTests();
    DebugLog::clearRecent();
    if (run(kx7::ConnectionManager::instance().send(host, kTcpPort, "x", std::nullopt, 0ms)) ||
        !DebugLog::contains(QStringLiteral("refusing ")))
      accepted << QStringLiteral("ConnectionManager");
    kx7::ConnectionManager::resetForTests();
    return accepted;
  }

  // Every sender acceptedBy() tries, in its order.
  static QStringList allSenders() {
    return {QStringLiteral("sendTCP"),         QStringLiteral("sendTCPOneshot"), QStringLiteral("sendTelnetOneshot"),
            QStringLiteral("sendUDP"),         QStringLiteral("sendAndListenUDP"), QStringLiteral("sendMvtp"),
            QStringLiteral("pingReachable"),   QStringLiteral("SharedHttpService"), QStringLiteral("ConnectionManager")};
  }

  // The URL a device address becomes: IPv6 literals in brackets.
  static QString httpUrl(const QString& host) {
    const bool bare6 = host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['));
    const QString h = bare6 ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return QStringLiteral("http://") + h + QLatin1Char(':') + QString::number(kHttpPort) + QLatin1Char('/');
  }

  // The device login of a product with no driver of its own: a GET to port 80.
  static DeviceItem genericRecord(const QString& host) {
    DeviceItem item;
    item.id = 7;
    item.kxId = QStringLiteral("4242");
    item.ipaddr = host;
    return item;
  }

 private:
  template <typename T>
  static QCoro::Task<> dropResult(QCoro::Task<T> task) {
    co_await std::move(task);
  }
  // A task that raises never completes under run(), so the error is caught inside.
  static QCoro::Task<std::string> errorOfTask(QCoro::Task<> task) {
    try {
      co_await std::move(task);
    } catch (const std::exception& e) {
      co_return e.what();
    }
    co_return "no error";
  }
  static std::string errorOf(QCoro::Task<> task) { return run(errorOfTask(std::move(task))); }
  static QCoro::Task<QString> httpRefusal(QString url) {
    try {
      co_await SharedHttpService::get(url);
    } catch (const HttpError& e) {
      co_return e.message();
    }
    co_return QString();
  }

  TcpLineFake m_tcp{TcpLineFake::Mode::Silent};
  UdpPeerFake m_udp;
  HttpFake m_http;
};

}  // namespace brelo::test
