#pragma once
// A loopback HTTP device for driver tests and benchmarks: a QTcpServer
// responder on the test's own event loop. Binds its own loopback address on
// the device's real port (127.0.0.2:80, 127.0.0.3:80, ...), answers routes
// with any status, content type, cookies, redirects, delays, split or raw
// replies, records every request as received (header case kept), and can
// play the "Sx" login of the key=value matrices.
#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace brelo::test {

using FakeHeaderList = QList<QPair<QByteArray, QByteArray>>;

struct HttpFakeRequest {
  QByteArray method;
  QByteArray target;  // as in the request line: path and query
  QString path;       // percent-decoded path without the query
  QString query;      // the raw query without "?"
  QByteArray version;
  FakeHeaderList headers;  // as received
  QByteArray body;
  int connection = 0;  // 1-based index of the TCP connection it came on

  QByteArray header(const QByteArray& name) const;  // first value, any case; empty when absent
  bool hasHeader(const QByteArray& name) const;
  // The header name exactly as the client wrote it (empty when absent).
  QByteArray headerNameAsSent(const QByteArray& name) const;
  // Decoded fields of an application/x-www-form-urlencoded body.
  std::map<QString, QString> form() const;
  // A cookie value of the Cookie header, or none.
  std::optional<QString> cookie(const QString& name) const;
};

struct HttpFakeResponse {
  int status = 200;
  QByteArray reason;  // empty: the standard phrase
  FakeHeaderList headers;
  QByteArray body;
  // Non-empty: the body is written in these pieces, chunkDelay apart
  // (Content-Length gives the total unless chunkedEncoding).
  QList<QByteArray> pieces;
  bool chunkedEncoding = false;
  std::chrono::milliseconds delay{0};       // before the answer starts
  std::chrono::milliseconds chunkDelay{0};  // between pieces
  bool silent = false;                      // never answer, keep the connection open
  bool closeWithoutAnswer = false;          // close the connection at once
  QByteArray raw;                           // non-empty: written as is, then the connection closes
  bool closeAfter = false;                  // close the connection after answering
  // Non-empty: after the head (chunked) this piece is sent as one chunk
  // after another, chunkDelay apart or as fast as the client reads, until
  // the client closes the connection.
  QByteArray endlessPiece;

  static HttpFakeResponse text(int status, const QByteArray& body, const QByteArray& contentType = "text/plain");
  static HttpFakeResponse redirect(const QByteArray& location, int status = 302);
  HttpFakeResponse& withHeader(const QByteArray& name, const QByteArray& value);
};

using HttpFakeHandler = std::function<HttpFakeResponse(const HttpFakeRequest&)>;
// Sees every request before its route: answers in the route's place (a fault
// of the device), or calls `route` for the route's answer and may change it.
using HttpFakeInterceptor =
    std::function<HttpFakeResponse(const HttpFakeRequest&, const std::function<HttpFakeResponse()>& route)>;

// The "Sx" login of the key=value matrices: POST "/login.set<ms>" with the
// body "#login id=<user> psd=<password>" and the cookies sx_login_name and
// sx_login_pwd. Answers the status pair of the outcome.
struct SxLoginConfig {
  QString user = QStringLiteral("admin");
  QString password = QStringLiteral("admin");
  bool base64 = true;  // credentials arrive as percent-encoded Base64
  QString successStatus = QStringLiteral("1");
  QString refusalStatus = QStringLiteral("0");
  // Answer status text instead of the computed one (e.g. "3"); empty: none.
  std::optional<QString> forcedStatus;
  // Answer body instead of the status pair (e.g. one without "status").
  std::optional<QByteArray> forcedBody;
};

class HttpFake : public QObject {
  Q_OBJECT
 public:
  explicit HttpFake(const QHostAddress& address = QHostAddress(QStringLiteral("127.0.0.2")), quint16 port = 80,
                    QObject* parent = nullptr);
  ~HttpFake() override;

  bool listen();
  // Stops listening and aborts every open connection (a device going away);
  // listen() brings it back.
  void close();
  bool isListening() const { return m_server.isListening(); }
  QString host() const { return m_address.toString(); }
  quint16 port() const { return m_server.isListening() ? m_server.serverPort() : m_port; }
  // "http://<host>" (with ":<port>" unless 80) followed by `path`.
  QString url(const QString& path = QStringLiteral("/")) const;

  // Routes match the path without the query; a path ending in "*" matches
  // every path with that prefix. Method "*" matches any. Later routes win.
  void on(const QByteArray& method, const QString& path, HttpFakeHandler handler);
  void onText(const QByteArray& method, const QString& path, int status, const QByteArray& body,
              const QByteArray& contentType = "text/plain");
  // Answers of paths without a route (default: 404 "Not Found").
  void setFallback(HttpFakeHandler handler);
  void enableSxLogin(const SxLoginConfig& config);
  void setInterceptor(HttpFakeInterceptor interceptor) { m_interceptor = std::move(interceptor); }

  const QList<HttpFakeRequest>& requests() const { return m_requests; }
  int requestCount() const { return static_cast<int>(m_requests.size()); }
  int connectionCount() const { return m_connections; }
  // Connections the client (or the fake) has closed so far.
  int closedConnectionCount() const { return m_closedConnections; }
  // Body bytes of endless answers written so far.
  qint64 endlessBytesWritten() const { return m_endlessBytes; }
  void clearRequests() { m_requests.clear(); }
  // Spins the event loop until `count` requests arrived or the time passed.
  bool waitForRequests(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5));

 Q_SIGNALS:
  void requestReceived(int index);
  // The client closed (or aborted) connection `connection` (1-based).
  void connectionClosed(int connection);

 private:
  struct Connection;
  void handleNewConnection();
  void handleData(QTcpSocket* socket);
  void answer(QTcpSocket* socket, const HttpFakeRequest& request, const HttpFakeResponse& response);
  void writePieces(QTcpSocket* socket, QList<QByteArray> pieces, std::chrono::milliseconds gap, bool close);
  void writeEndless(QTcpSocket* socket, QByteArray chunk, std::chrono::milliseconds gap);
  HttpFakeResponse dispatch(const HttpFakeRequest& request);

  QHostAddress m_address;
  quint16 m_port;
  QTcpServer m_server;
  struct Route {
    QByteArray method;
    QString path;
    HttpFakeHandler handler;
  };
  QList<Route> m_routes;
  HttpFakeHandler m_fallback;
  HttpFakeInterceptor m_interceptor;
  QList<HttpFakeRequest> m_requests;
  int m_connections = 0;
  int m_closedConnections = 0;
  qint64 m_endlessBytes = 0;
  std::map<QTcpSocket*, Connection*> m_state;
};

// Decodes a credential as the Sx login sends it with Base64 credentials.
QString sxDecodeBase64Credential(const QString& sent);

}  // namespace brelo::test
