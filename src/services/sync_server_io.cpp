#include "services/sync_server_io.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <memory>

#include <QElapsedTimer>
#include <QNetworkInterface>

#include "common/async/cancel_token.h"
#include "common/async/off_loop.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "services/http_server/http_server.h"

namespace brelo {

SyncHttpReply syncSuccessReply(const QString& message) {
  SyncHttpReply r;
  r.status = 200;
  r.contentType = sync_receive_text::kJsonContentType;
  Json body = Json::object();
  body["status"] = "success";
  body["message"] = message;
  r.body = QByteArray::fromStdString(jsonEncodeUtf8(body));
  return r;
}

SyncHttpReply syncErrorReply(const QString& message) {
  SyncHttpReply r;
  r.status = 400;
  r.contentType = sync_receive_text::kJsonContentType;
  Json body = Json::object();
  body["status"] = "error";
  // Replacement characters keep the error text valid UTF-8 whatever it quotes.
  body["message"] = QString::fromUtf8(message.toUtf8());
  r.body = QByteArray::fromStdString(jsonEncodeUtf8(body));
  return r;
}

QString syncReplaceRefusal(const Json& rows) {
  if (!rows.is_array() || rows.empty()) return QString::fromUtf8(sync_receive_text::kEmptyReplaceRefused);
  const QStringList unreadable = DeviceData::syncRowParseFailures(rows);
  if (unreadable.isEmpty()) return QString::fromUtf8(sync_receive_text::kReplaceNotStored);
  return QString::fromUtf8(sync_receive_text::kUnreadableReplaceRefused)
      .arg(unreadable.size())
      .arg(rows.size())
      .arg(unreadable.mid(0, 5).join(QStringLiteral(", ")));
}

SyncApplyAnswer syncApplyAnswer(const Json& rows, const SyncApplyResult& result, const QString& rowsLeftOut,
                                int leftOutCount) {
  using namespace sync_receive_text;
  SyncApplyAnswer answer;
  answer.message = QString::fromLatin1(kConfigApplied);
  if (result.operation == SyncReceiveOperation::replaceAll) {
    if (!rowsLeftOut.isEmpty()) answer.refusal = QString::fromUtf8(kRowsRefusedReplace).arg(rowsLeftOut);
    else if (result.inserted == 0) answer.refusal = syncReplaceRefusal(rows);
    return answer;
  }
  if (result.failed == 0) return answer;
  const int applied = result.inserted + result.updated + result.skipped;
  if (applied == 0 && !rowsLeftOut.isEmpty()) {
    const qsizetype sent = rows.is_array() ? qsizetype(rows.size()) : 0;
    answer.refusal = QString::fromUtf8(kRowsRefusedApply).arg(sent).arg(rowsLeftOut);
    return answer;
  }
  if (applied > 0) {
    answer.message = QString::fromUtf8(kConfigAppliedInPart)
                         .arg(wireValue(result.operation))
                         .arg(result.inserted)
                         .arg(result.updated)
                         .arg(result.skipped)
                         .arg(result.failed);
    // The sender hears which devices did not arrive, not only how many.
    QStringList why;
    if (!rowsLeftOut.isEmpty()) why << rowsLeftOut;
    const QStringList unreadable = DeviceData::syncRowParseFailures(rows);
    if (!unreadable.isEmpty())
      why << QString::fromUtf8(kPartUnreadable)
                 .arg(unreadable.size())
                 .arg(unreadable.mid(0, 5).join(QStringLiteral(", ")));
    const qsizetype notStored = result.failed - std::max(0, leftOutCount) - unreadable.size();
    if (notStored > 0) why << QString::fromUtf8(kPartNotStored).arg(notStored);
    if (!why.isEmpty()) answer.message += QString::fromUtf8(kAppliedInPartWhy).arg(why.join(QStringLiteral("; ")));
    return answer;
  }
  const qsizetype sent = rows.is_array() ? qsizetype(rows.size()) : 0;
  const QStringList unreadable = DeviceData::syncRowParseFailures(rows);
  if (!unreadable.isEmpty() && unreadable.size() == sent) {
    answer.refusal = QString::fromUtf8(kUnreadableApplyRefused)
                         .arg(unreadable.size())
                         .arg(sent)
                         .arg(unreadable.mid(0, 5).join(QStringLiteral(", ")));
  } else {
    answer.refusal = QString::fromUtf8(kNothingAppliedRefused)
                         .arg(std::max<qsizetype>(sent, result.failed))
                         .arg(unreadable.size())
                         .arg(std::max<qsizetype>(0, result.failed - unreadable.size()));
  }
  return answer;
}

namespace {

// Counts the values of a JSON text without keeping them; stops at the cap.
struct SyncValueCounter : nlohmann::json_sax<Json> {
  qint64 values = 0;
  bool more() { return ++values <= kMaxSyncBodyValues; }
  bool null() override { return more(); }
  bool boolean(bool) override { return more(); }
  bool number_integer(number_integer_t) override { return more(); }
  bool number_unsigned(number_unsigned_t) override { return more(); }
  bool number_float(number_float_t, const string_t&) override { return more(); }
  bool string(string_t&) override { return more(); }
  bool binary(binary_t&) override { return more(); }
  bool start_object(std::size_t) override { return more(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return more(); }
  bool end_array() override { return true; }
  // A malformed text is the strict reader's to report.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

bool syncBodyHasTooManyValues(const QByteArray& body) {
  SyncValueCounter counter;
  Json::sax_parse(std::string_view(body.constData(), size_t(body.size())), &counter);
  return counter.values > kMaxSyncBodyValues;
}

SyncRequestPayload readBody(const QByteArray& body) {
  if (!body.isValidUtf8()) throw std::runtime_error(sync_receive_text::kInvalidUtf8);
  if (syncBodyHasTooManyValues(body)) throw std::runtime_error(sync_receive_text::kBodyTooLarge);
  Json value;
  try {
    value = jsonParseStrict(std::string_view(body.constData(), size_t(body.size())), sync_receive_text::kInvalidJson);
  } catch (const JsonError& e) {
    throw std::runtime_error(e.what());
  }
  return SyncRequestPayload::fromUnknownJson(value);
}

SyncHttpReply syncRefusal(int status, const char* message) {
  SyncHttpReply r = syncErrorReply(QString::fromLatin1(message));
  r.status = status;
  return r;
}

// The host part of a Host header: an address literal, or none for a name
// (a name that resolves here is how a page rebinds its own site onto us).
std::optional<QHostAddress> hostAddressOf(const QByteArray& host) {
  QByteArray name = host.trimmed();
  if (name.startsWith('[')) {
    const qsizetype close = name.indexOf(']');
    if (close < 0) return std::nullopt;
    name = name.mid(1, close - 1);
  } else if (const qsizetype colon = name.lastIndexOf(':'); colon >= 0) {
    name.truncate(colon);
  }
  QHostAddress address;
  if (name.isEmpty() || !address.setAddress(QString::fromLatin1(name))) return std::nullopt;
  // "1" or "0x7f.1" parse as addresses too; only the dotted form is one a sender writes.
  if (address.protocol() == QAbstractSocket::IPv4Protocol && name.count('.') != 3) return std::nullopt;
  return address;
}

bool isThisMachine(const QHostAddress& address, const QHostAddress& localAddress) {
  if (address.isLoopback() || address.isEqual(localAddress, QHostAddress::TolerantConversion)) return true;
  for (const QHostAddress& mine : QNetworkInterface::allAddresses())
    if (address.isEqual(mine, QHostAddress::TolerantConversion)) return true;
  return false;
}

}  // namespace

std::optional<SyncHttpReply> checkSyncReceiveHead(const QByteArray& method, const QByteArray& path,
                                                  const std::function<std::optional<QByteArray>(const char*)>& header,
                                                  const QHostAddress& localAddress, qint64 maxBodyBytes) {
  if (method != "POST" || path != sync_receive_text::kPath) {
    SyncHttpReply r;
    r.status = 404;
    return r;
  }
  // A browser names the page behind a request; an instance sends neither.
  if (header("Origin") || header("Referer")) return syncRefusal(403, sync_receive_text::kCrossSite);
  const std::optional<QByteArray> host = header("Host");
  const std::optional<QHostAddress> address = host ? hostAddressOf(*host) : std::nullopt;
  if (!address || !isThisMachine(*address, localAddress)) return syncRefusal(403, sync_receive_text::kForeignHost);
  // A page may post text/plain or a form across sites without asking first;
  // JSON it may not.
  const QByteArray type = header("Content-Type").value_or(QByteArray());
  if (type.split(';').first().trimmed().toLower() != sync_receive_text::kSentType)
    return syncRefusal(415, sync_receive_text::kNotJsonType);
  if (std::optional<QByteArray> length = header("Content-Length")) {
    bool ok = false;
    const qint64 n = length->trimmed().toLongLong(&ok);
    if (ok && n > maxBodyBytes) return syncRefusal(413, sync_receive_text::kBodyTooLarge);
  }
  return std::nullopt;
}

QCoro::Task<SyncHttpReply> handleSyncReceiveRequest(SyncHttpRequest request, SyncPayloadHandler onPayload) {
  if (request.method != "POST" || request.path != QLatin1String(sync_receive_text::kPath)) {
    SyncHttpReply r;
    r.status = 404;
    co_return r;
  }
  bool failed = false;
  bool declined = false;
  QString error;
  const auto answered = std::make_shared<QString>();
  try {
    if (request.bodyTooLarge || request.body.size() > kMaxSyncBodyBytes)
      throw std::runtime_error(sync_receive_text::kBodyTooLarge);
    // A large list takes seconds to read: off the event loop, which goes on
    // answering meanwhile.
    auto read = [body = std::move(request.body)] { return readBody(body); };
    request.body = QByteArray();
    SyncRequestPayload payload = co_await runOffLoop(std::move(read));
    if (onPayload) {
      SyncSender sender(request.remoteAddress, request.senderGone);
      sender.answered = answered;
      co_await onPayload(std::move(payload), std::move(sender));
    }
  } catch (const SyncDeclinedError& e) {
    failed = true;
    declined = true;
    error = QString::fromUtf8(e.what());
  } catch (const std::exception& e) {
    failed = true;
    error = QString::fromUtf8(e.what());
  }
  if (!failed) {
    SyncHttpReply applied = answered->isEmpty() ? syncSuccessReply() : syncSuccessReply(*answered);
    co_return applied;
  }
  debugLog(QStringLiteral("Sync receive error: ") + error);
  SyncHttpReply reply = syncErrorReply(error);
  reply.declined = declined;
  co_return reply;
}

}  // namespace brelo

// ---- the shared receive server ----

namespace brelo {

namespace {

struct ReceiveState {
  std::unique_ptr<http::HttpServer> server;
  std::optional<int> port;
  std::optional<QString> owner;
};

ReceiveState& receiveState() {
  static ReceiveState s;
  return s;
}

http::HttpResponse toHttp(const SyncHttpReply& r) {
  http::HttpResponse out;
  out.status = r.status;
  out.contentType = r.contentType;
  out.body = r.body;
  return out;
}

// The sender as the payload handler sees it: a v4 peer in dotted form even
// over a dual-stack socket.
QString senderText(const QHostAddress& peer) {
  bool v4 = false;
  const quint32 plain = peer.toIPv4Address(&v4);
  return v4 ? QHostAddress(plain).toString() : peer.toString();
}

// Senders whose sync was declined lately. Read from the server's thread
// (the head check) and written from the handler's, hence the lock.
class DeclinedSenders {
 public:
  DeclinedSenders(std::chrono::milliseconds quiet, int cap) : m_quiet(quiet), m_cap(std::max(1, cap)) { m_clock.start(); }
  void add(const QString& sender) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    dropExpired();
    m_until.erase(std::remove_if(m_until.begin(), m_until.end(), [&](const Entry& e) { return e.sender == sender; }),
                  m_until.end());
    while (int(m_until.size()) >= m_cap) m_until.pop_front();
    m_until.push_back({sender, m_clock.elapsed() + qint64(m_quiet.count())});
  }
  bool holds(const QString& sender) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    dropExpired();
    return std::any_of(m_until.begin(), m_until.end(), [&](const Entry& e) { return e.sender == sender; });
  }

 private:
  struct Entry {
    QString sender;
    qint64 until;
  };
  // Entries go in the order they were added, each with the same quiet time,
  // so the expired ones are at the front.
  void dropExpired() {
    const qint64 now = m_clock.elapsed();
    while (!m_until.empty() && m_until.front().until <= now) m_until.pop_front();
  }
  std::mutex m_mutex;
  QElapsedTimer m_clock;
  const std::chrono::milliseconds m_quiet;
  const int m_cap;
  std::deque<Entry> m_until;
};

}  // namespace

bool startSyncReceiveServer(int port, SyncPayloadHandler onPayload, const QString& owner,
                            SyncReceiveServerOptions options) {
  ReceiveState& s = receiveState();
  if (s.server) {
    if (s.owner == owner) {
      if (s.port != port) {
        debugLog(QStringLiteral("Sync receive already on %1 (owner=%2); refusing bind to %3 — stop first")
                     .arg(s.port.value_or(0))
                     .arg(owner)
                     .arg(port));
        return false;
      }
      debugLog(QStringLiteral("Sync receive server already running (owner=%1)").arg(owner));
      return true;
    }
    debugLog(QStringLiteral("Sync receive server owned by %1 — refusing start for %2")
                 .arg(s.owner.value_or(QString()), owner));
    return false;
  }
  http::HttpServerLimits limits;
  limits.maxBodyBytes = options.maxBodyBytes;
  limits.idleTimeoutSec = options.idleTimeoutSec;
  limits.handlerTimeoutMs = options.handlerTimeoutMs;
  limits.requestDeadlineMs = options.requestDeadlineMs;
  limits.headDeadlineMs = options.headDeadlineMs;
  limits.maxConnectionsPerAddress = options.maxConnectionsPerAddress;
  limits.maxPendingBodyBytes = options.maxPendingBodyBytes;
  auto server = std::make_unique<http::HttpServer>(limits);
  const qint64 cap = options.maxBodyBytes;
  // Set while one request is read and handled: only that one is parsed and
  // put to the user; the others are refused as busy, unread.
  auto inFlight = std::make_shared<std::atomic<bool>>(false);
  auto declined = std::make_shared<DeclinedSenders>(options.declinedQuiet, options.maxDeclinedSenders);
  // Answered from the head alone, before a body byte is read.
  server->setHeadCheck([cap, inFlight, declined](const http::HttpRequest& r) -> std::optional<http::HttpResponse> {
    const auto header = [&r](const char* name) { return r.header(name); };
    if (std::optional<SyncHttpReply> refused = checkSyncReceiveHead(r.method, r.path, header, r.localAddress, cap))
      return toHttp(*refused);
    if (declined->holds(senderText(r.peerAddress)))
      return toHttp(syncErrorReply(QString::fromLatin1(sync_receive_text::kDeclinedRecently)));
    if (inFlight->load()) return toHttp(syncErrorReply(QString::fromLatin1(sync_receive_text::kBusy)));
    return std::nullopt;
  });
  server->setHandler([onPayload, inFlight, declined](http::HttpRequest r) -> QCoro::Task<http::HttpResponse> {
    const QString sender = senderText(r.peerAddress);
    if (declined->holds(sender))
      co_return toHttp(syncErrorReply(QString::fromLatin1(sync_receive_text::kDeclinedRecently)));
    if (inFlight->exchange(true)) co_return toHttp(syncErrorReply(QString::fromLatin1(sync_receive_text::kBusy)));
    SyncHttpRequest request;
    request.method = r.method;
    request.path = QString::fromUtf8(r.path);
    request.body = std::move(r.body);
    request.senderGone = r.peerGone;
    request.remoteAddress = sender;
    // Never raises: every failure is an answer.
    const SyncHttpReply reply = co_await handleSyncReceiveRequest(std::move(request), onPayload);
    if (reply.declined) declined->add(sender);
    inFlight->store(false);
    co_return toHttp(reply);
  });
  if (port < 1 || port > 65535 || !server->listen(options.bindAddress, quint16(port))) {
    debugLog(QStringLiteral("Sync receive server failed to start: ") +
             (server->errorString().isEmpty() ? QStringLiteral("invalid port %1").arg(port) : server->errorString()));
    s.port.reset();
    s.owner.reset();
    return false;
  }
  s.server = std::move(server);
  s.port = port;
  s.owner = owner;
  debugLog(QStringLiteral("Sync receive server listening on port %1 (owner=%2)").arg(port).arg(owner));
  return true;
}

bool stopSyncReceiveServer(const QString& owner) {
  ReceiveState& s = receiveState();
  if (!s.server) {
    s.port.reset();
    s.owner.reset();
    return true;
  }
  if (s.owner != owner) {
    debugLog(QStringLiteral("Sync receive stop refused: owned by %1, caller=%2").arg(s.owner.value_or(QString()), owner));
    return false;
  }
  std::unique_ptr<http::HttpServer> server = std::move(s.server);
  s.port.reset();
  s.owner.reset();
  server->stop();
  // Handlers still waiting finish into nothing; the object goes once they have.
  server.release()->deleteLater();
  debugLog(QStringLiteral("Sync receive server stopped"));
  return true;
}

bool syncReceiveRunning() { return receiveState().server != nullptr; }
std::optional<int> syncReceivePort() { return receiveState().port; }
std::optional<QString> syncReceiveOwner() { return receiveState().owner; }

}  // namespace brelo
