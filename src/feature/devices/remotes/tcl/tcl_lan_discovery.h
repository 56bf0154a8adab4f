#pragma once
// Finds TCL TVs by their answer to a UDP broadcast on port 6537, and probes a
// control port. The bind address, the broadcast target and the port are
// parameters, so tests aim the search at a loopback peer.
#include <chrono>
#include <optional>

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/discovery/remote_lan_browsers.h"

namespace brelo {

class TclLanBroadcastDiscovery : public TclLanDiscovery {
 public:
  struct Options {
    QHostAddress bindAddress{QHostAddress::AnyIPv4};
    QHostAddress target{QHostAddress::Broadcast};
    quint16 port = 6537;
    std::chrono::milliseconds window{3000};
  };
  TclLanBroadcastDiscovery() = default;
  explicit TclLanBroadcastDiscovery(Options options) : m_options(std::move(options)) {}

  QCoro::Task<QList<TclDiscoveredTv>> discover() override;

  // The request for `token`, with the current time in it.
  static QByteArray buildDiscoverPacket(const QString& token);
  // Eight pieces of (microseconds + i) in hex.
  static QString requestToken();
  static std::optional<TclDiscoveredTv> parseReply(const QByteArray& bytes, const QString& sender);
  // True when a TCP connection opens within `timeout`; closed at once.
  static QCoro::Task<bool> probeControlPort(QString address, int port,
                                            std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

 private:
  Options m_options;
};

}  // namespace brelo
