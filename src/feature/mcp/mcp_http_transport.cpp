#include "feature/mcp/mcp_http_transport.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QStringDecoder>
#include <QUrl>

#include "common/async/off_loop.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/lock_password.h"
#include "feature/mcp/mcp_jsonrpc.h"
#include "feature/mcp/mcp_payload.h"
#include "feature/mcp/mcp_server.h"
#include "services/http_server/http_server.h"

namespace brelo {

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";

qint64 monotonicMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

http::HttpResponse mcpJsonMessage(int status, const QString& message) {
  const Json body = {{"message", message.toStdString()}};
  http::HttpResponse r;
  r.status = status;
  r.contentType = kJsonType;
  r.body = QByteArray::fromStdString(jsonEncodeUtf8(body));
  return r;
}

http::HttpResponse mcpStatusOnly(int status) {
  http::HttpResponse r;
  r.status = status;
  return r;
}

http::HttpResponse mcpUnauthorized() {
  http::HttpResponse r = mcpJsonMessage(401, QStringLiteral("Unauthorized — HTTP Basic required"));
  r.headers.append({QByteArray("www-authenticate"), QByteArray("Basic realm=\"") + kMcpRealm + "\""});
  return r;
}

http::HttpResponse mcpMethodNotAllowed(const QByteArray& method) {
  http::HttpResponse r = mcpStatusOnly(405);
  if (method == "GET" || method == "DELETE") r.headers.append({QByteArray("allow"), QByteArray("POST")});
  return r;
}

}  // namespace

bool mcpSecureEquals(const QString& a, const QString& b) {
  const QByteArray da = QCryptographicHash::hash(a.toUtf8(), QCryptographicHash::Sha256);
  const QByteArray db = QCryptographicHash::hash(b.toUtf8(), QCryptographicHash::Sha256);
  unsigned char diff = 0;
  for (qsizetype i = 0; i < da.size(); ++i) diff |= static_cast<unsigned char>(da[i] ^ db[i]);
  return diff == 0;
}

McpPasswordCheck::McpPasswordCheck(QString stored) : m_stored(std::move(stored)), m_key(32, '\0') {
  if (RAND_bytes(reinterpret_cast<unsigned char*>(m_key.data()), int(m_key.size())) != 1)
    throw std::runtime_error("no random bytes for the MCP password check");
}

QByteArray McpPasswordCheck::digestOf(const QString& user, const QString& entry) const {
  // The name's length first, so no other split of the same text digests alike.
  const QByteArray name = user.toUtf8();
  const QByteArray text = QByteArray::number(name.size()) + ':' + name + entry.toUtf8();
  return QMessageAuthenticationCode::hash(text, m_key, QCryptographicHash::Sha256);
}

bool McpPasswordCheck::knownGood(const QString& user, const QString& entry) const {
  const QByteArray digest = digestOf(user, entry);
  std::lock_guard lock(m_mutex);
  return !m_verified.isEmpty() && CRYPTO_memcmp(m_verified.constData(), digest.constData(), size_t(digest.size())) == 0;
}

bool McpPasswordCheck::matches(const QString& entry) const {
  if (!lock_password::isProtected(m_stored)) return mcpSecureEquals(entry, m_stored);
  return lock_password::matches(m_stored, entry);
}

void McpPasswordCheck::remember(const QString& user, const QString& entry) {
  const QByteArray digest = digestOf(user, entry);
  std::lock_guard lock(m_mutex);
  m_verified = digest;
}

namespace {

struct BasicCredentials {
  QString user;
  QString password;
};

std::optional<BasicCredentials> basicCredentials(const std::optional<QByteArray>& header) {
  if (!header) return std::nullopt;
  const QByteArray value = header->trimmed();
  if (value.size() <= 6) return std::nullopt;
  if (value.left(6).toLower() != "basic ") return std::nullopt;
  const auto decoded = QByteArray::fromBase64Encoding(value.mid(6).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = utf8.decode(*decoded);
  if (utf8.hasError()) return std::nullopt;
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  if (colon < 0) return std::nullopt;
  return BasicCredentials{text.left(colon), text.mid(colon + 1)};
}

}  // namespace

bool mcpCheckBasicAuth(const std::optional<QByteArray>& header, McpPasswordCheck& password, const QString& user) {
  const std::optional<BasicCredentials> given = basicCredentials(header);
  if (!given) return false;
  const bool userOk = mcpSecureEquals(given->user, user);
  if (userOk && password.knownGood(given->user, given->password)) return true;
  // Anything but the pair that verified takes the whole derivation, so no
  // refusal answers sooner than another.
  const bool passwordOk = password.matches(given->password);
  if (!userOk || !passwordOk) return false;
  password.remember(given->user, given->password);
  return true;
}

McpQuickAuth mcpQuickBasicAuth(const std::optional<QByteArray>& header, const McpPasswordCheck& password,
                               const QString& user) {
  const std::optional<BasicCredentials> given = basicCredentials(header);
  if (!given) return McpQuickAuth::refused;
  const bool userOk = mcpSecureEquals(given->user, user);
  return userOk && password.knownGood(given->user, given->password) ? McpQuickAuth::verified : McpQuickAuth::unknown;
}

namespace {

bool hostNameAllowed(const QUrl& url, const QStringList& allowedHosts) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString host = url.host().toLower();
  if (host == QLatin1String("localhost")) return true;
  const QHostAddress address(host);
  if (!address.isNull() && address.isLoopback()) return true;
  for (const QString& allowed : allowedHosts)
    if (allowed.trimmed().compare(host, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

bool mcpOriginAllowed(const std::optional<QByteArray>& origin, const QStringList& allowedHosts) {
  if (!origin) return true;
  return hostNameAllowed(QUrl(QString::fromUtf8(origin->trimmed())), allowedHosts);
}

bool mcpHostAllowed(const std::optional<QByteArray>& host, const QStringList& allowedHosts,
                    const QHostAddress& localAddress) {
  // Only HTTP/1.0 may leave it out, and it then names no allowed host.
  if (!host) return false;
  const QByteArray value = host->trimmed();
  // Only "name[:port]": anything that would make the URL read another part
  // (a path, a user, a query) is not a host.
  for (char ch : value)
    if (ch == '/' || ch == '@' || ch == '?' || ch == '#' || ch == '\\' || static_cast<unsigned char>(ch) <= ' ') return false;
  const QUrl url(QStringLiteral("http://") + QString::fromUtf8(value));
  if (hostNameAllowed(url, allowedHosts)) return true;
  const QHostAddress named(url.host());
  return !named.isNull() && !localAddress.isNull() && named.isEqual(localAddress, QHostAddress::TolerantConversion);
}

qint64 McpAuthThrottle::blockedForMs(const QString& address, qint64 nowMs) {
  std::lock_guard lock(m_mutex);
  const auto it = m_entries.find(address);
  if (it == m_entries.end()) return 0;
  const qint64 left = it->windowStartMs + m_windowMs - nowMs;
  if (left <= 0) {
    m_entries.erase(it);
    return 0;
  }
  return it->failures >= m_maxFailures ? left : 0;
}

void McpAuthThrottle::recordFailure(const QString& address, qint64 nowMs) {
  std::lock_guard lock(m_mutex);
  if (!m_entries.contains(address) && m_entries.size() >= m_maxAddresses) {
    // Many addresses failing: forget ended windows, else the oldest address
    // not yet blocked, else the oldest of all.
    for (auto it = m_entries.begin(); it != m_entries.end();)
      it = nowMs - it->windowStartMs >= m_windowMs ? m_entries.erase(it) : std::next(it);
    if (m_entries.size() >= m_maxAddresses) {
      auto victim = m_entries.end();
      for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        const bool blocked = it->failures >= m_maxFailures;
        const bool victimBlocked = victim != m_entries.end() && victim->failures >= m_maxFailures;
        if (victim == m_entries.end() || (victimBlocked && !blocked) ||
            (victimBlocked == blocked && it->windowStartMs < victim->windowStartMs))
          victim = it;
      }
      debugLog(QStringLiteral("[mcp] failed logins from %1 addresses; forgetting %2").arg(m_entries.size()).arg(victim.key()));
      m_entries.erase(victim);
    }
  }
  Entry& e = m_entries[address];
  if (e.failures == 0 || nowMs - e.windowStartMs >= m_windowMs) e = Entry{0, nowMs};
  ++e.failures;
}

void McpAuthThrottle::recordSuccess(const QString& address) {
  std::lock_guard lock(m_mutex);
  m_entries.remove(address);
}

qsizetype McpAuthThrottle::rememberedAddresses() {
  std::lock_guard lock(m_mutex);
  return m_entries.size();
}

McpHttpServer::McpHttpServer(int port, std::optional<QString> host, QString user, QString password, QStringList originHosts)
    : m_port(port), m_host(std::move(host)), m_user(std::move(user)), m_password(std::make_shared<McpPasswordCheck>(std::move(password))),
      m_originHosts(std::move(originHosts)), m_throttle(std::make_shared<McpAuthThrottle>()) {}

McpHttpServer::~McpHttpServer() {
  if (m_http) m_http->stop();
}

QCoro::Task<bool> McpHttpServer::start(McpServer* server) {
  if (m_http && m_http->isListening()) co_return true;
  QHostAddress address(QHostAddress::AnyIPv4);
  if (m_host) {
    address = QHostAddress(m_host->trimmed());
    if (address.isNull()) co_return false;
  }
  if (m_port < 0 || m_port > 65535) co_return false;
  http::HttpServerLimits limits;
  limits.maxBodyBytes = kMcpMaxBodyBytes;
  // Sixteen full-size requests in flight at once, from all clients together.
  limits.maxPendingBodyBytes = 16 * kMcpMaxBodyBytes;
  // Tool calls may wait on devices; the client decides how long to wait.
  limits.handlerTimeoutMs = 0;
  auto http = std::make_unique<http::HttpServer>(limits);

  // Runs on the server thread: only fixed values and the locked throttle.
  http->setHeadCheck([user = m_user, password = m_password, origins = m_originHosts,
                      throttle = m_throttle](const http::HttpRequest& req) -> http::HeadVerdict {
    if (req.path != "/mcp") return mcpStatusOnly(404);
    if (!mcpOriginAllowed(req.header("origin"), origins)) return mcpJsonMessage(403, QStringLiteral("Origin not allowed"));
    if (!mcpHostAllowed(req.header("host"), origins, req.localAddress))
      return mcpJsonMessage(403, QStringLiteral("Host not allowed"));
    const QString peer = req.peerAddress.toString();
    if (const qint64 wait = throttle->blockedForMs(peer, monotonicMs())) {
      http::HttpResponse r = mcpJsonMessage(429, QStringLiteral("Too many failed logins — try again later"));
      r.headers.append({QByteArray("retry-after"), QByteArray::number((wait + 999) / 1000)});
      return r;
    }
    // Deriving a password's hash would hold this thread, which does every
    // connection's I/O: what is not settled here goes to the verifier, still
    // before a byte of the body is read.
    const McpQuickAuth auth = mcpQuickBasicAuth(req.header("authorization"), *password, user);
    if (auth == McpQuickAuth::refused) {
      throttle->recordFailure(peer, monotonicMs());
      return mcpUnauthorized();
    }
    if (auth == McpQuickAuth::verified) throttle->recordSuccess(peer);
    const http::HeadVerdict pass = auth == McpQuickAuth::verified ? http::HeadVerdict::trusted() : http::HeadVerdict::verify();
    if (req.method == "POST") {
      // The protocol version header is checked with the body: initialize is exempt.
      bool ok = false;
      const auto length = req.header("content-length");
      if (length && length->trimmed().toLongLong(&ok) > kMcpMaxBodyBytes && ok) {
        const Json envelope = jsonRpcError(Json(nullptr), mcp_rpc::kInvalidRequest, QStringLiteral("Request body exceeds 1048576 bytes"));
        http::HttpResponse r;
        r.status = 400;
        r.contentType = kJsonType;
        r.body = QByteArray::fromStdString(jsonEncodeUtf8(envelope));
        return r;
      }
      return pass;
    }
    // Credentials come before the method: the handler answers the method
    // once the verifier has passed them.
    if (auth == McpQuickAuth::unknown) return pass;
    return mcpMethodNotAllowed(req.method);
  });

  // Off the event loop and the server's thread; the one password that
  // verifies is remembered, so this runs for wrong ones only.
  http->setHeadVerifier([user = m_user, password = m_password,
                         throttle = m_throttle](http::HttpRequest req) -> QCoro::Task<std::optional<http::HttpResponse>> {
    auto check = [header = req.header("authorization"), password, user] {
      return mcpCheckBasicAuth(header, *password, user);
    };
    const bool ok = co_await runOffLoop(std::move(check));
    const QString peer = req.peerAddress.toString();
    if (!ok) {
      throttle->recordFailure(peer, monotonicMs());
      co_return mcpUnauthorized();
    }
    throttle->recordSuccess(peer);
    co_return std::nullopt;
  });

  http->setHandler([server, user = m_user, password = m_password,
                    throttle = m_throttle](http::HttpRequest req) -> QCoro::Task<http::HttpResponse> {
    if (mcpQuickBasicAuth(req.header("authorization"), *password, user) != McpQuickAuth::verified) {
      // The verifier passed these credentials; another pair may have verified
      // since and taken the remembered place, so they are checked again.
      auto check = [header = req.header("authorization"), password, user] {
        return mcpCheckBasicAuth(header, *password, user);
      };
      const bool ok = co_await runOffLoop(std::move(check));
      const QString peer = req.peerAddress.toString();
      if (!ok) {
        throttle->recordFailure(peer, monotonicMs());
        co_return mcpUnauthorized();
      }
      throttle->recordSuccess(peer);
    }
    if (req.method != "POST") co_return mcpMethodNotAllowed(req.method);
    http::HttpResponse r;
    try {
      McpServer& mcp = *server;
      const QByteArray body = req.body;
      const std::optional<QByteArray> version = req.header(kMcpProtocolVersionHeader);
      const McpPayloadAnswer a = co_await mcpAnswerPayload(mcp, body, version);
      r.status = a.status;
      if (a.status != 202) r.contentType = kJsonType;
      r.body = a.body;
    } catch (const std::exception& e) {
      r = mcpJsonMessage(500, QStringLiteral("MCP server error: ") + QString::fromUtf8(e.what()));
    } catch (...) {
      r = mcpJsonMessage(500, QStringLiteral("MCP server error: unknown error"));
    }
    co_return r;
  });
  if (!http->listen(address, quint16(m_port))) co_return false;
  m_http = std::move(http);
  co_return true;
}

QCoro::Task<void> McpHttpServer::stop() {
  if (m_http) {
    m_http->stop();
    m_http.reset();
  }
  co_return;
}

std::optional<int> McpHttpServer::boundPort() const {
  if (!m_http || !m_http->isListening()) return std::nullopt;
  return int(m_http->serverPort());
}

QString McpHttpServer::boundAddress() const {
  if (!m_http) return QString();
  const QHostAddress a = m_http->serverAddress();
  return a == QHostAddress(QHostAddress::AnyIPv4) ? QStringLiteral("0.0.0.0") : a.toString();
}

}  // namespace brelo
