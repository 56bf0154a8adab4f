#pragma once
// The lower layers the command queue talks to (TCP/Telnet profile and
// connection pools, the managed HTTP endpoints, the live variable store),
// behind one replaceable set of functions so that the queue's own rules are
// tested against stand-ins and the transports against their loopback fakes.
#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/devices/kx-7/models/command.h"
#include "services/shared_http_service.h"

namespace brelo::kx7 {

class VariableManager;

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

enum class HttpAnswerKind { plainText, bytes, json };

// One HTTP request of a layout command.
struct HttpCommandRequest {
  QString method;  // upper case
  QString url;
  HttpRequestHeaders headers;
  std::optional<QByteArray> body;
  std::chrono::milliseconds timeout{5000};
  bool followRedirects = true;
  int maxRedirects = 5;
  HttpAnswerKind answerKind = HttpAnswerKind::json;
  QString connectionHost;  // the managed endpoint
  int connectionPort = 80;
};

// A pasted curl command line, parsed.
struct ParsedCurlRequest {
  QString url;
  QString method;
  QList<QPair<QString, QString>> headers;
  std::optional<QString> body;
};

struct CommandExecutorTransports {
  std::function<TcpProfileFacts(const LayoutCommand& command, std::optional<int> defaultPort)> tcpProfile;
  // Raises TcpReauthException when the connection saw a re-login trigger.
  std::function<QCoro::Task<TcpSendOutcome>(LayoutCommandPtr command, QString host, int port)> sendTcp;
  std::function<QString(bool telnet, const QString& host, int port)> peekResponseBuffer;
  std::function<void(bool telnet, const QString& host, int port)> clearResponseBuffer;
  std::function<std::optional<QString>(bool telnet, const QString& host, int port)> tcpReauthMacroId;
  std::function<std::optional<QString>(const QString& host, int port)> httpReauthMacroId;
  // Every status below 500 is an answer; other failures raise (HttpError).
  std::function<QCoro::Task<HttpResponse>(HttpCommandRequest request)> sendHttp;
  std::function<bool(const QString& text)> isCurlRequest;
  std::function<std::optional<ParsedCurlRequest>(const QString& text)> parseCurlRequest;
  std::function<std::optional<Json>(VariableManager& store, const QString& id)> variableValue;
  // False when the store has no variable with that id.
  std::function<bool(VariableManager& store, const QString& id, const Json& value)> setVariableValue;

  // The set in use; defaults are the real transports.
  static CommandExecutorTransports& current();
  static CommandExecutorTransports defaults();
};

}  // namespace brelo::kx7
