#include "feature/devices/kx-7/commands/command_executor_transports.h"

#include <memory>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoroNetworkReply>

#include "common/json.h"
#include "feature/devices/kx-7/commands/command_errors.h"
#include "feature/devices/kx-7/connections/connection_manager.h"
#include "feature/devices/kx-7/connections/tcp_transport_profile.h"
#include "feature/devices/kx-7/connections/telnet_connection_manager.h"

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
  if (telnet) return TelnetConnectionManager::shared();
  return ConnectionManager::shared();
}

std::shared_ptr<QNetworkAccessManager> transportsHttpClient() {
  static std::shared_ptr<QNetworkAccessManager> client = std::make_shared<QNetworkAccessManager>();
  return client;
}

QCoro::Task<HttpResponse> transportsSendHttp(HttpCommandRequest request) {
  const auto client = transportsHttpClient();
  QNetworkRequest req{QUrl(request.url)};
  for (const auto& [name, value] : request.headers) req.setRawHeader(name.toUtf8(), value.toUtf8());
  req.setTransferTimeout(int(request.timeout.count()));
  if (request.followRedirects) {
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(request.maxRedirects);
  } else {
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  }
  std::unique_ptr<QNetworkReply> reply(
      client->sendCustomRequest(req, request.method.toUtf8(), request.body.value_or(QByteArray())));
  co_await qCoro(reply.get()).waitForFinished();
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) {
    const bool timedOut = reply->error() == QNetworkReply::OperationCanceledError;
    throw HttpError(timedOut ? HttpErrorKind::receiveTimeout : HttpErrorKind::connectionError, request.method,
                    request.url, reply->errorString());
  }
  HttpResponse answer = SharedHttpService::readResponse(reply.get(), request.answerKind == HttpAnswerKind::bytes);
  if (answer.statusCode >= 500)
    throw HttpError(HttpErrorKind::badResponse, request.method, request.url,
                    QStringLiteral("status %1").arg(answer.statusCode), answer);
  co_return answer;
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
  t.httpReauthMacroId = [](const QString&, int) { return std::optional<QString>(); };
  t.sendHttp = transportsSendHttp;
  t.isCurlRequest = [](const QString&) { return false; };
  t.parseCurlRequest = [](const QString&) { return std::optional<ParsedCurlRequest>(); };
  t.variableValue = [](VariableManager&, const QString&) { return std::optional<Json>(); };
  t.setVariableValue = [](VariableManager&, const QString&, const Json&) { return false; };
  return t;
}

CommandExecutorTransports& CommandExecutorTransports::current() {
  static CommandExecutorTransports t = defaults();
  return t;
}

}  // namespace brelo::kx7
