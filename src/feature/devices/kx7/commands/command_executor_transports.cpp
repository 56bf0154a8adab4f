#include "feature/devices/kx7/commands/command_executor_transports.h"

#include <memory>

#include "common/json.h"
#include "common/command_errors.h"
#include "feature/devices/kx7/connections/connection_manager.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "feature/devices/kx7/models/tcp_transport_profile.h"
#include "feature/devices/kx7/connections/telnet_connection_manager.h"

namespace brelo::kx7 {

namespace {

TcpProfileFacts transportsDefaultProfile(const LayoutCommand& command, std::optional<int> defaultPort) {
  const std::optional<qint64> port = defaultPort ? std::optional<qint64>(*defaultPort) : std::nullopt;
  const TcpTransportProfile profile = TcpTransportProfile::fromCommand(command, port);
  TcpProfileFacts facts;
  facts.strategy = profile.effectiveStrategy(port);
  facts.interCommandDelayMs = profile.send.interCommandDelayMs;
  facts.stripAnsi = profile.ready.stripAnsi;
  facts.waitAfterSendMs = profile.response.waitAfterSendMs;
  facts.capturePattern = profile.response.capturePattern.value_or(QString());
  facts.captureVariableId = profile.response.captureVariableId.value_or(QString());
  return facts;
}

QCoro::Task<TcpSendOutcome> transportsSendTcp(LayoutCommandPtr command, QString host, int port) {
  const TcpTransportProfile profile = TcpTransportProfile::fromCommand(*command, port);
  const TcpSendResult result = co_await profile.execute(host, port, *command);
  co_return TcpSendOutcome{result.success, result.buildSuccessMessage(), result.errorMessage.value_or(QString())};
}

PersistentConnectionPool& transportsPool(bool telnet) {
  if (telnet) return TelnetConnectionManager::instance();
  return ConnectionManager::instance();
}

QCoro::Task<ManagedHttpResponse> transportsSendHttp(HttpCommandRequest request) {
  const std::shared_ptr<ManagedHttpClient> client =
      co_await HttpConnectionManager::instance().getOrCreateConnection(request.connectionHost, request.connectionPort);
  if (!client)
    throw HttpError(HttpErrorKind::unknown, request.method, request.url, QStringLiteral("No HTTP client for the endpoint"));
  ManagedHttpRequestOptions options;
  options.headers = request.headers;
  options.sendTimeout = request.timeout;
  options.receiveTimeout = request.timeout;
  options.followRedirects = request.followRedirects;
  options.maxRedirects = request.maxRedirects;
  options.responseKind = request.answerKind;
  co_return co_await client->request(request.method, request.url, request.body, options);
}

}  // namespace

CommandExecutorTransports CommandExecutorTransports::defaults() {
  CommandExecutorTransports t;
  t.tcpProfile = transportsDefaultProfile;
  t.sendTcp = transportsSendTcp;
  t.peekResponseBuffer = [](bool telnet, const QString& host, int port) {
    return transportsPool(telnet).peekResponseBuffer(host, port);
  };
  t.clearResponseBuffer = [](bool telnet, const QString& host, int port) {
    transportsPool(telnet).clearResponseBuffer(host, port);
  };
  t.tcpReauthMacroId = [](bool telnet, const QString& host, int port) {
    return transportsPool(telnet).getReauthMacroId(host, port);
  };
  t.httpReauthMacroId = [](const QString& host, int port) {
    return HttpConnectionManager::instance().getReauthMacroId(host, port);
  };
  t.sendHttp = transportsSendHttp;
  return t;
}

CommandExecutorTransports& CommandExecutorTransports::instance() {
  static CommandExecutorTransports t = defaults();
  return t;
}

}  // namespace brelo::kx7
