#include "fakes/http_fake.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <vector>

namespace brelo::test {

namespace http_fake_detail {

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

bool sameName(const QByteArray& a, const QByteArray& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace http_fake_detail

using namespace http_fake_detail;

// ---- request and response helpers ----

QByteArray HttpFakeRequest::header(const QByteArray& name) const {
  for (const auto& [n, v] : headers)
    if (sameName(n, name)) return v;
  return {};
}

bool HttpFakeRequest::hasHeader(const QByteArray& name) const { return !headerNameAsSent(name).isEmpty(); }

QByteArray HttpFakeRequest::headerNameAsSent(const QByteArray& name) const {
  for (const auto& [n, v] : headers)
    if (sameName(n, name)) return n;
  return {};
}

std::map<QString, QString> HttpFakeRequest::form() const {
  std::map<QString, QString> out;
  for (const QByteArray& pair : body.split('&')) {
    if (pair.isEmpty()) continue;
    const qsizetype eq = pair.indexOf('=');
    QByteArray key = eq < 0 ? pair : pair.left(eq);
    QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
    key.replace('+', ' ');
    value.replace('+', ' ');
    out[QString::fromUtf8(QByteArray::fromPercentEncoding(key))] = QString::fromUtf8(QByteArray::fromPercentEncoding(value));
  }
  return out;
}

std::optional<QString> HttpFakeRequest::cookie(const QString& name) const {
  const QString all = QString::fromUtf8(header("Cookie"));
  for (const QString& part : all.split(QLatin1Char(';'))) {
    const QString item = part.trimmed();
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    if (eq > 0 && item.left(eq) == name) return item.mid(eq + 1);
  }
  return std::nullopt;
}

HttpFakeResponse HttpFakeResponse::text(int status, const QByteArray& body, const QByteArray& contentType) {
  HttpFakeResponse r;
  r.status = status;
  r.body = body;
  if (!contentType.isEmpty()) r.headers.append({"Content-Type", contentType});
  return r;
}

HttpFakeResponse HttpFakeResponse::redirect(const QByteArray& location, int status) {
  HttpFakeResponse r;
  r.status = status;
  r.headers.append({"Location", location});
  return r;
}

HttpFakeResponse& HttpFakeResponse::withHeader(const QByteArray& name, const QByteArray& value) {
  headers.append({name, value});
  return *this;
}

QString sxDecodeBase64Credential(const QString& sent) {
  return QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromPercentEncoding(sent.toLatin1())));
}

// ---- the server ----

struct HttpFake::Connection {
  int index = 0;
  QByteArray buffer;
  bool busy = false;  // an answer is pending (delayed or being written)
};

HttpFake::HttpFake(const QHostAddress& address, quint16 port, QObject* parent)
    : QObject(parent), m_address(address), m_port(port) {
  m_fallback = [](const HttpFakeRequest&) { return HttpFakeResponse::text(404, "Not Found"); };
  connect(&m_server, &QTcpServer::newConnection, this, &HttpFake::handleNewConnection);
}

HttpFake::~HttpFake() {
  for (auto& [socket, conn] : m_state) {
    socket->disconnect(this);
    socket->abort();
    delete conn;
  }
  m_state.clear();
}

bool HttpFake::listen() { return m_server.isListening() || m_server.listen(m_address, m_port); }

void HttpFake::close() {
  m_server.close();
  std::vector<QTcpSocket*> open;
  for (const auto& [socket, conn] : m_state) open.push_back(socket);
  for (QTcpSocket* socket : open) socket->abort();  // the disconnected handler forgets it
  for (auto& [socket, conn] : m_state) {             // any that never were connected
    socket->disconnect(this);
    socket->deleteLater();
    delete conn;
  }
  m_state.clear();
}

QString HttpFake::url(const QString& path) const {
  QString base = QStringLiteral("http://") + host();
  if (port() != 80) base += QLatin1Char(':') + QString::number(port());
  return base + path;
}

void HttpFake::on(const QByteArray& method, const QString& path, HttpFakeHandler handler) {
  m_routes.append({method, path, std::move(handler)});
}

void HttpFake::onText(const QByteArray& method, const QString& path, int status, const QByteArray& body,
                      const QByteArray& contentType) {
  on(method, path, [=](const HttpFakeRequest&) { return HttpFakeResponse::text(status, body, contentType); });
}

void HttpFake::setFallback(HttpFakeHandler handler) { m_fallback = std::move(handler); }

void HttpFake::enableSxLogin(const SxLoginConfig& config) {
  on("POST", QStringLiteral("/login.set*"), [config](const HttpFakeRequest& req) {
    static const QRegularExpression pathRe(QStringLiteral("^/login\\.set\\d+$"));
    static const QRegularExpression bodyRe(QStringLiteral("^#login id=(.*) psd=(.*)$"));
    if (!pathRe.match(req.path).hasMatch()) return HttpFakeResponse::text(404, "Not Found");
    if (config.forcedBody) return HttpFakeResponse::text(200, *config.forcedBody, "text/plain");
    const auto m = bodyRe.match(QString::fromUtf8(req.body));
    QString user = m.hasMatch() ? m.captured(1) : QString();
    QString password = m.hasMatch() ? m.captured(2) : QString();
    QString cookieUser = req.cookie(QStringLiteral("sx_login_name")).value_or(QStringLiteral("\x01"));
    QString cookiePassword = req.cookie(QStringLiteral("sx_login_pwd")).value_or(QStringLiteral("\x01"));
    if (config.base64) {
      user = sxDecodeBase64Credential(user);
      password = sxDecodeBase64Credential(password);
      cookieUser = sxDecodeBase64Credential(cookieUser);
      cookiePassword = sxDecodeBase64Credential(cookiePassword);
    }
    const bool ok = m.hasMatch() && user == config.user && password == config.password && cookieUser == user &&
                    cookiePassword == password;
    const QString status = config.forcedStatus.value_or(ok ? config.successStatus : config.refusalStatus);
    return HttpFakeResponse::text(200, "{\"status\":\"" + status.toUtf8() + "\",\"msg\":\"login\"}", "text/plain");
  });
}

bool HttpFake::waitForRequests(int count, std::chrono::milliseconds timeout) {
  QDeadlineTimer deadline(timeout);
  while (requestCount() < count && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  return requestCount() >= count;
}

void HttpFake::handleNewConnection() {
  while (QTcpSocket* socket = m_server.nextPendingConnection()) {
    auto* conn = new Connection;
    conn->index = ++m_connections;
    m_state[socket] = conn;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { handleData(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      ++m_closedConnections;
      auto it = m_state.find(socket);
      int index = 0;
      if (it != m_state.end()) {
        index = it->second->index;
        delete it->second;
        m_state.erase(it);
      }
      socket->deleteLater();
      if (index > 0) Q_EMIT connectionClosed(index);
    });
  }
}

HttpFakeResponse HttpFake::dispatch(const HttpFakeRequest& request) {
  for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
    if (it->method != "*" && it->method != request.method) continue;
    const bool prefix = it->path.endsWith(QLatin1Char('*'));
    const bool match = prefix ? request.path.startsWith(it->path.chopped(1)) : request.path == it->path;
    if (match) return it->handler(request);
  }
  return m_fallback(request);
}

void HttpFake::handleData(QTcpSocket* socket) {
  auto it = m_state.find(socket);
  if (it == m_state.end()) return;
  Connection* conn = it->second;
  conn->buffer += socket->readAll();
  while (!conn->busy) {
    const qsizetype end = conn->buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> lines = conn->buffer.left(end).split('\n');
    HttpFakeRequest req;
    req.connection = conn->index;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    req.method = first.value(0);
    req.target = first.value(1);
    req.version = first.value(2);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      const qsizetype colon = line.indexOf(':');
      if (colon > 0) req.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    const qsizetype length = req.header("Content-Length").toLongLong();
    if (conn->buffer.size() < end + 4 + length) return;  // body still arriving
    req.body = conn->buffer.mid(end + 4, length);
    conn->buffer.remove(0, end + 4 + length);
    const qsizetype q = req.target.indexOf('?');
    req.path = QUrl::fromPercentEncoding(q < 0 ? req.target : req.target.left(q));
    req.query = q < 0 ? QString() : QString::fromLatin1(req.target.mid(q + 1));

    m_requests.append(req);
    const HttpFakeResponse response =
        m_interceptor ? m_interceptor(req, [this, &req] { return dispatch(req); }) : dispatch(req);
    Q_EMIT requestReceived(static_cast<int>(m_requests.size()) - 1);
    conn->busy = true;
    if (response.delay.count() > 0) {
      QPointer<QTcpSocket> guard(socket);
      QTimer::singleShot(response.delay, Qt::PreciseTimer, this, [this, guard, req, response] {
        if (guard) answer(guard, req, response);
      });
    } else {
      answer(socket, req, response);
      // An answer that closes the connection drops its state at once.
      if (m_state.find(socket) == m_state.end()) return;
    }
  }
}

void HttpFake::answer(QTcpSocket* socket, const HttpFakeRequest& request, const HttpFakeResponse& response) {
  if (response.silent) return;  // stays busy: nothing more is answered on this connection
  if (response.closeWithoutAnswer) {
    socket->abort();
    return;
  }
  if (!response.raw.isEmpty()) {
    writePieces(socket, {response.raw}, std::chrono::milliseconds(0), true);
    return;
  }
  const bool clientCloses = sameName(request.header("Connection"), "close");
  const bool close = response.closeAfter || clientCloses;
  const QList<QByteArray> pieces = response.pieces.isEmpty() ? QList<QByteArray>{response.body} : response.pieces;
  qsizetype total = 0;
  for (const QByteArray& p : pieces) total += p.size();

  QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                    (response.reason.isEmpty() ? reasonPhrase(response.status) : response.reason) + "\r\n";
  bool hasLength = false;
  for (const auto& [name, value] : response.headers) {
    head += name + ": " + value + "\r\n";
    if (sameName(name, "Content-Length")) hasLength = true;
  }
  if (response.chunkedEncoding || !response.endlessPiece.isEmpty())
    head += "Transfer-Encoding: chunked\r\n";
  else if (!hasLength)
    head += "Content-Length: " + QByteArray::number(total) + "\r\n";
  if (close) head += "Connection: close\r\n";
  head += "\r\n";

  if (!response.endlessPiece.isEmpty()) {
    socket->write(head);
    const QByteArray& p = response.endlessPiece;
    writeEndless(socket, QByteArray::number(p.size(), 16) + "\r\n" + p + "\r\n", response.chunkDelay);
    return;
  }

  QList<QByteArray> out;
  if (response.chunkedEncoding) {
    out.append(head);
    for (const QByteArray& p : pieces)
      if (!p.isEmpty()) out.append(QByteArray::number(p.size(), 16) + "\r\n" + p + "\r\n");
    out.append("0\r\n\r\n");
    // The head travels with the first piece.
    if (out.size() > 1) out[1] = out[0] + out[1], out.removeFirst();
  } else {
    out = pieces;
    out[0] = head + out[0];
  }
  writePieces(socket, out, response.chunkDelay, close);
}

void HttpFake::writePieces(QTcpSocket* socket, QList<QByteArray> pieces, std::chrono::milliseconds gap, bool close) {
  if (pieces.isEmpty()) {
    if (close) {
      socket->disconnectFromHost();
      return;
    }
    auto it = m_state.find(socket);
    if (it != m_state.end()) {
      it->second->busy = false;
      // A further request may already wait in the buffer.
      QMetaObject::invokeMethod(
          this, [this, guard = QPointer<QTcpSocket>(socket)] { if (guard) handleData(guard); }, Qt::QueuedConnection);
    }
    return;
  }
  socket->write(pieces.takeFirst());
  socket->flush();
  if (pieces.isEmpty() || gap.count() == 0) {
    if (!pieces.isEmpty()) {
      writePieces(socket, pieces, gap, close);
      return;
    }
    writePieces(socket, {}, gap, close);
    return;
  }
  QPointer<QTcpSocket> guard(socket);
  QTimer::singleShot(gap, Qt::PreciseTimer, this, [this, guard, pieces, gap, close] {
    if (guard) writePieces(guard, pieces, gap, close);
  });
}

void HttpFake::writeEndless(QTcpSocket* socket, QByteArray chunk, std::chrono::milliseconds gap) {
  if (m_state.find(socket) == m_state.end() || socket->state() != QAbstractSocket::ConnectedState) return;
  const qsizetype body = chunk.size() - chunk.indexOf("\r\n") - 4;
  QPointer<QTcpSocket> guard(socket);
  if (gap.count() > 0) {
    socket->write(chunk);
    m_endlessBytes += body;
    QTimer::singleShot(gap, this, [this, guard, chunk, gap] {
      if (guard) writeEndless(guard, chunk, gap);
    });
    return;
  }
  // As fast as the client reads: a little ahead of what the kernel took, so
  // the fake's own memory stays small; looked at again each millisecond.
  while (socket->bytesToWrite() < 4 * chunk.size()) {
    socket->write(chunk);
    m_endlessBytes += body;
  }
  QTimer::singleShot(1, this, [this, guard, chunk] {
    if (guard) writeEndless(guard, chunk, std::chrono::milliseconds(0));
  });
}

}  // namespace brelo::test
