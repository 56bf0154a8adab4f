#pragma once
// The lower layers the command queue talks to (TCP/Telnet profile and
// connection pools, the managed HTTP endpoints),
// behind one replaceable set of functions so that the queue's own rules are
// tested against stand-ins and the transports against their loopback fakes.
#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/connections/managed_http_client.h"
#include "services/shared_http_service.h"

namespace brelo::kx7 {

// What the queue needs of a command's effective TCP profile.
struct TcpProfileFacts {
  ConnectionStrategy strategy = ConnectionStrategy::tcpPersistent;
  std::optional<qint64> interCommandDelayMs;
  bool stripAnsi = false;
  qint64 waitAfterSendMs = 0;
  QString capturePattern;
  QString captureVariableId;
};

// The outcome of one TCP/Telnet send.
struct TcpSendOutcome {
  bool success = false;
  QString message;  // the user-facing text of a successful send
  QString error;    // the send's own error text, may be empty
};

// One HTTP request of a layout command.
struct HttpCommandRequest {
  QString method;  // upper case
  QString url;
  HttpRequestHeaders headers;
  std::optional<QByteArray> body;
  std::chrono::milliseconds timeout{5000};
  bool followRedirects = true;
  int maxRedirects = 5;
  HttpResponseKind answerKind = HttpResponseKind::json;
  QString connectionHost;  // the managed endpoint
  int connectionPort = 80;
};

struct CommandExecutorTransports {
  std::function<TcpProfileFacts(const LayoutCommand& command, std::optional<int> defaultPort)> tcpProfile;
  // Raises TcpReauthException when the connection saw a re-login trigger.
  std::function<QCoro::Task<TcpSendOutcome>(LayoutCommandPtr command, QString host, int port)> sendTcp;
  std::function<QString(bool telnet, const QString& host, int port)> peekResponseBuffer;
  std::function<void(bool telnet, const QString& host, int port)> clearResponseBuffer;
  std::function<std::optional<QString>(bool telnet, const QString& host, int port)> tcpReauthMacroId;
  std::function<std::optional<QString>(const QString& host, int port)> httpReauthMacroId;
  // Through the managed endpoint: every status below 500 is an answer; other
  // failures raise (HttpError).
  std::function<QCoro::Task<ManagedHttpResponse>(HttpCommandRequest request)> sendHttp;

  // The set in use; defaults are the real transports.
  static CommandExecutorTransports& instance();
  static CommandExecutorTransports defaults();
};

}  // namespace brelo::kx7
