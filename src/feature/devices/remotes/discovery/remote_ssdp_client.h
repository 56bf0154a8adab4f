#pragma once
// SSDP search: M-SEARCH requests for a list of search targets to the SSDP
// group, the unicast answers of a fixed window, one reply per answering host.
// The group, port and windows are parameters (tests aim them at a loopback
// peer; nothing else may receive a test's search).
#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

namespace brelo {

struct SsdpReply {
  QString host;
  int port = 0;
  QString location;
  std::optional<QString> server;
  std::optional<QString> usn;
  std::optional<QString> st;

  bool operator==(const SsdpReply&) const = default;
};

struct RemoteSsdpTarget {
  QHostAddress group{QStringLiteral("239.255.255.250")};
  quint16 port = 1900;
  QHostAddress bindAddress{QHostAddress::AnyIPv4};
  // Each target goes out twice, `resendGap` apart, then `afterGap` passes;
  // after the last one the socket listens for `window`.
  std::chrono::milliseconds resendGap{250};
  std::chrono::milliseconds afterGap{150};
  std::chrono::milliseconds window{3000};
};

class RemoteSsdpClient {
 public:
  using Accept = std::function<bool(const SsdpReply&)>;

  explicit RemoteSsdpClient(RemoteSsdpTarget target = {}) : m_target(std::move(target)) {}

  // The accepted replies, the first per host, sorted by host. Raises when the
  // socket cannot be bound or a request cannot be sent.
  QCoro::Task<QList<SsdpReply>> search(Accept accept, int defaultPort, QStringList searchTargets) const;

  static std::optional<SsdpReply> parseReply(const QString& text, int defaultPort);
  static std::optional<QString> headerValue(const QString& text, const QString& name);
  // The request datagram for one search target.
  static QByteArray buildRequest(const QString& searchTarget);

  const RemoteSsdpTarget& target() const { return m_target; }

 private:
  RemoteSsdpTarget m_target;
};

}  // namespace brelo
