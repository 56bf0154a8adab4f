#pragma once
// UDP senders: sendUDP fires one datagram (raising on failure);
// sendAndListenUDP sends, then collects what arrives on the same socket for a
// listening window (never raising). Each call binds its own ephemeral socket,
// optionally on a chosen local IPv4 address.
#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QCoroTask>

namespace brelo {

inline constexpr char kUdpLimitedBroadcast[] = "255.255.255.255";

struct UdpSendOptions {
  std::optional<QString> bindLocalIp;
  // Where a blank host sends; tests point it at loopback.
  QString broadcastAddress = QString::fromLatin1(kUdpLimitedBroadcast);
  std::chrono::milliseconds closeDelay{20};
  std::chrono::milliseconds lookupTimeout{5000};
};

// Raises net::AddressParseError for a bad bindLocalIp and net::NetStateError for
// bind, lookup ("UDP: could not resolve host \"...\""), short-send and send
// failures, and for destinations that are the any-address.
QCoro::Task<> sendUDP(int port, QByteArray data, QString host, UdpSendOptions options = {});

struct UdpListenOptions {
  bool broadcast = true;
  // Given the bound socket's local port; its result is sent instead of `data`.
  std::function<QByteArray(quint16)> buildSendData;
  std::optional<QString> host;
  int multicastHops = 2;
  std::chrono::milliseconds sendRepeatGap{100};
  int sendRepeats = 1;
  QString broadcastAddress = QString::fromLatin1(kUdpLimitedBroadcast);
  std::chrono::milliseconds lookupTimeout{5000};
};

// A datagram heard during the window, with its sender.
struct UdpHeard {
  QByteArray data;
  QHostAddress sender;
  quint16 senderPort = 0;
};
struct UdpListenOutcome {
  QList<UdpHeard> heard;
  // Where the datagram went; none when the send never happened.
  std::optional<QHostAddress> destination;
};

// sendAndListenUDP with the senders of the replies and the address sent to,
// so that a caller can tell a reply of the peer from any other datagram.
QCoro::Task<UdpListenOutcome> sendAndListenUDPFrom(int port, QByteArray data, std::optional<QString> bindLocalIp,
                                                   std::chrono::milliseconds listenFor, UdpListenOptions options = {});

// Payloads received during the window, in arrival order.
QCoro::Task<QList<QByteArray>> sendAndListenUDP(int port, QByteArray data, std::optional<QString> bindLocalIp,
                                                std::chrono::milliseconds listenFor, UdpListenOptions options = {});

}  // namespace brelo
