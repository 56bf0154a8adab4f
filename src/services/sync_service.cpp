#include "services/sync_service.h"

#include "common/debug_log.h"
#include "common/json.h"
#include "common/json_read.h"
#include "common/socket_support.h"
#include "services/shared_http_service.h"

namespace brelo {

QByteArray syncRequestBody(Json devices, SyncPayloadFormat format, SyncReceiveOperation operation) {
  if (!devices.is_array()) devices = Json::array();
  if (format == SyncPayloadFormat::legacyCompatible) return QByteArray::fromStdString(jsonEncodeUtf8(devices));
  // The envelope is written with no devices and the list then put in its
  // place: a thousand device maps are not copied twice more on their way out.
  SyncRequestPayload payload;
  payload.version = 1;
  payload.operation = operation;
  payload.sentAt = syncSentAtNow();
  Json map = payload.toMap();
  map["deviceCount"] = devices.size();
  map["devices"] = std::move(devices);
  return QByteArray::fromStdString(jsonEncodeUtf8(map));
}

namespace {

std::optional<Json> jsonObjectOf(const QByteArray& body) {
  std::optional<Json> j = jsonTryParseStrict(std::string_view(body.constData(), size_t(body.size())));
  if (j && j->is_object()) return j;
  return std::nullopt;
}

}  // namespace

QCoro::Task<QString> sendConfigTo(QString host, int port, Json devices, SyncPayloadFormat format,
                                  SyncReceiveOperation operation, SyncSendOptions options) {
  if (!net::checkIp(host)) throw SyncSendError(std::string(sync_send_text::kInvalidHost) + host.toStdString());
  const QString url = QStringLiteral("http://") + host + QLatin1Char(':') + QString::number(port) +
                      QString::fromLatin1(sync_send_text::kPath);
  const QByteArray body = syncRequestBody(std::move(devices), format, operation);
  HttpOptions http = SharedHttpService::createOptions(QString::fromLatin1(SharedHttpService::kJsonContentType),
                                                      std::nullopt, options.receiveTimeout, options.sendTimeout);
  // The device maps carry passwords.
  http.withCredentials = true;
  HttpResponse reply;
  try {
    auto posting = SharedHttpService::post(url, HttpBody(body), http);
    reply = co_await std::move(posting);
  } catch (const HttpError& e) {
    debugLog(QString::fromLatin1(sync_send_text::kLogPrefix) + e.message());
    QString message = e.message();
    if (e.response()) {
      if (std::optional<Json> obj = jsonObjectOf(e.response()->bytes)) {
        auto m = obj->find("message");
        if (m != obj->end() && m->is_string()) message = jsonString(*m);
      }
    }
    if (message.isEmpty()) message = QString::fromLatin1(sync_send_text::kNetworkError);
    throw SyncSendError(message.toStdString());
  }
  if (reply.statusCode != 200) {
    QString failure = QStringLiteral("%1%2 %3")
                          .arg(QString::fromLatin1(sync_send_text::kSyncFailed))
                          .arg(reply.statusCode)
                          .arg(reply.statusMessage);
    // A receiver that refuses says why; the sender passes that on.
    QString said;
    if (std::optional<Json> obj = jsonObjectOf(reply.bytes)) {
      auto m = obj->find("message");
      if (m != obj->end() && m->is_string()) said = jsonString(*m).trimmed();
    }
    if (!said.isEmpty()) failure += QStringLiteral(": ") + said;
    throw SyncSendError(failure.toStdString(), said);
  }
  if (std::optional<Json> obj = jsonObjectOf(reply.bytes)) {
    auto status = obj->find("status");
    if (status != obj->end() && status->is_string() && status->get_ref<const std::string&>() == "error") {
      auto m = obj->find("message");
      const QString message = (m != obj->end() && m->is_string()) ? jsonString(*m)
                                                                   : QString::fromLatin1(sync_send_text::kUnknownError);
      throw SyncSendError(message.toStdString());
    }
    // A receiver that applied only part of the list says so here.
    auto m = obj->find("message");
    if (m != obj->end() && m->is_string()) co_return jsonString(*m).trimmed();
  }
  co_return QString();
}

}  // namespace brelo
