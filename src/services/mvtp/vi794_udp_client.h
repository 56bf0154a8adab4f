#pragma once
// The KX-794 units over mvTp/UDP: presence scan, command sends with an
// optional echo check, allocation, registration acknowledgement, SCHD factory
// reset and a reachability ping. Every operation makes, uses and closes its
// own sockets; the client only holds its bind settings and the network it
// talks to (groups, factory address, ports, waits: tests point them at
// loopback and shorten them).
#include <chrono>
#include <optional>

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "services/mvtp/vi794_allocate.h"

class QUdpSocket;

namespace brelo {

struct Vi794SendResult {
  bool echoed = false;
};

// The ports a presence scan tries, in order. Built out of line: g++ 12 warns
// (falsely) on the inlined initializer list in every copy of the defaults.
QList<quint16> vi794DefaultScanPorts();

struct Vi794Network {
  QString commandGroup = QStringLiteral("230.0.0.15");
  QString presenceGroup = QStringLiteral("230.0.0.10");
  QString factoryAddress = QString::fromLatin1(kVi794FactoryAddress);
  QString broadcastAddress = QStringLiteral("255.255.255.255");
  quint16 commandPort = 13003;
  QList<quint16> scanPorts = vi794DefaultScanPorts();
  quint16 presencePort = 11006;
  quint16 unicastSourcePort = 13010;
  quint16 multicastSourcePort = 13013;
  quint16 schdLocalPort = 8002;
  quint16 schdPort = 1180;
  int multicastHops = 4;
  std::chrono::milliseconds echoWait{400};
  std::chrono::milliseconds sendSettle{30};
  std::chrono::milliseconds schdGap{500};
  std::chrono::milliseconds registeRepeatGap{1000};
  std::chrono::milliseconds lookupTimeout{3000};
};

struct Vi794SendOptions {
  std::optional<int> dport;
  bool multicast = false;
  std::optional<QString> host;
  std::optional<int> sport;
};

class Vi794UdpClient {
 public:
  explicit Vi794UdpClient(QString factorySubnetPrefix, std::optional<QString> bindLocalIp = std::nullopt,
                          Vi794Network network = {});

  const QString& factorySubnetPrefix() const { return m_factorySubnetPrefix; }
  const std::optional<QString>& bindLocalIp() const { return m_bindLocalIp; }
  const Vi794Network& network() const { return m_network; }

  // Never raises; one candidate per channel, first-seen order.
  QCoro::Task<QList<Vi794ScanCandidate>> scan(std::chrono::milliseconds listenFor = std::chrono::seconds(3)) const;
  // These three raise (net::NetStateError, net::AddressParseError,
  // net::NetArgumentError) on bind, parse and send failures and short sends.
  QCoro::Task<Vi794SendResult> sendMvtp(Json command, Vi794SendOptions options = {}) const;
  QCoro::Task<Vi794SendResult> sendAllocate(QString channelId, QString ip, bool multicast,
                                            std::optional<QString> sessionIp = std::nullopt) const;
  QCoro::Task<> sendSchdReset(QString channelId, QString sessionIp) const;
  // The number of distinct (channel, source port) keys acknowledged. Raises
  // only for a bindLocalIp that is no address.
  QCoro::Task<int> ackRegistes(QString unitIp, std::chrono::milliseconds window) const;
  QCoro::Task<bool> pingReachable(QString host, std::chrono::milliseconds timeout = std::chrono::seconds(2)) const;

  static bool pingExeLooksReachable(const QString& output);
  // The command id of a registration acknowledgement: 10,000 to 99,999.
  static qint64 registeCommandId(qint64 msecsSinceEpoch);

 private:
  QCoro::Task<std::optional<QHostAddress>> resolveBindAddress() const;
  static void tryJoinMulticast(QUdpSocket* socket, const QString& group);
  QCoro::Task<Vi794SendResult> sendEncoded(bool listenForEcho, bool multicast, QByteArray bytes,
                                           std::optional<QString> host, std::optional<int> dport,
                                           std::optional<int> sport) const;

  QString m_factorySubnetPrefix;
  std::optional<QString> m_bindLocalIp;
  Vi794Network m_network;
};

}  // namespace brelo
