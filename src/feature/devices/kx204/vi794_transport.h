#pragma once
// How the scene hub's window commands reach the units: mvTp over UDP, or, for
// the demo address, a recorder that sends nothing. A send never raises: every
// failure is folded into its outcome. (The recorder keeps whole bodies, so
// this header takes the JSON type whole.)
#include <chrono>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QCoroTask>

#include "common/json.h"
#include "feature/devices/kx204/constants.h"

namespace brelo {

struct Vi794SendOutcome {
  bool ok = false;
  QString error;
  QList<Json> echoes;
  std::optional<QString> bindLocalIp;
  bool listenForEcho = false;
  bool heardEcho() const { return !echoes.isEmpty(); }
};

class Vi794EndpointTransport {
 public:
  virtual ~Vi794EndpointTransport() = default;
  virtual QCoro::Task<Vi794SendOutcome> sendMvtp(Json body, QString host, int port, bool listenForEcho = false,
                                                 std::chrono::milliseconds echoWindow = kx204::kEchoWindow) = 0;
};

class Vi794UdpEndpointTransport : public Vi794EndpointTransport {
 public:
  struct Options {
    // The pause after a send that does not wait for an echo.
    std::chrono::milliseconds sendSettle{20};
    std::chrono::milliseconds lookupTimeout{5000};
  };
  Vi794UdpEndpointTransport() = default;
  explicit Vi794UdpEndpointTransport(Options options) : m_options(options) {}

  QCoro::Task<Vi794SendOutcome> sendMvtp(Json body, QString host, int port, bool listenForEcho = false,
                                         std::chrono::milliseconds echoWindow = kx204::kEchoWindow) override;
  // Resolved once per transport, from the network-interface preference.
  QCoro::Task<std::optional<QString>> resolveBind();

 private:
  Options m_options;
  std::optional<QString> m_bind;
  bool m_resolved = false;
};

class FakeVi794EndpointTransport : public Vi794EndpointTransport {
 public:
  struct Sent {
    Json body;
    QString host;
    int port = 0;
  };
  QCoro::Task<Vi794SendOutcome> sendMvtp(Json body, QString host, int port, bool listenForEcho = false,
                                         std::chrono::milliseconds echoWindow = kx204::kEchoWindow) override;
  const QList<Sent>& sent() const { return m_sent; }
  void clear() { m_sent.clear(); }

 private:
  QList<Sent> m_sent;
};

}  // namespace brelo
