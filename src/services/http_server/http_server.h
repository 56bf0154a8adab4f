#pragma once
// The product's embedded HTTP servers (web configuration, LAN sync receive,
// MCP) share this one base over GNU libmicrohttpd. Its own polling thread does
// all socket I/O and enforces the limits; each complete request is handed to
// the Qt event loop, where a coroutine answers it, while the connection stays
// suspended.
//
// Answers come in this order, each one ending the request:
//   1. 400 for a request line or header section that does not parse or
//      frames its body two ways (two different Content-Length values, or a
//      length with chunked transfer), and 431 for a header section over
//      `maxHeaderBytes` (before any route runs);
//   2. the head check's answer (routes, methods, credentials), or the head
//      verifier's, given from the request line and headers alone, before a
//      body byte is read;
//   3. 413 when the declared Content-Length, or the body as it streams in,
//      exceeds `maxBodyBytes`;
//   4. the handler's answer; 500 when it throws, 503 when it has not
//      answered within `handlerTimeoutMs`.
//
// A client that sends its request too slowly (a byte now and then keeps any
// idle time-out from firing) is cut off: the head must be in within
// `headDeadlineMs` and the whole request within `requestDeadlineMs`, both
// counted from the connection's start or the end of its previous request,
// and a body must keep up `minBodyBytesPerSec` over every `bodyRateWindowMs`.
// One address holds at most `maxConnectionsPerAddress` connections that have
// not presented valid credentials (see HeadVerdict), so a single peer cannot
// take every slot, while clients that share an address (every local client is
// 127.0.0.1) are not refused once they have logged in: a connection past its
// address's share waits up to `overShareWaitMs` for one of the others to go
// or for its own head to bring valid credentials, and is cut off otherwise.
// When every slot of the pool is taken, a newcomer takes the slot of the
// oldest connection that is not being answered (one past its address's share
// first, then one that never brought a request to the handler, then one
// without credentials, from the address that holds the most, its connections
// cut of late counted with those it holds), so a few addresses cannot lock
// everyone else out either, nor a storm of connections cut a client's
// kept-alive connection between its requests, nor addresses that come back
// as fast as they are cut take the place of another client's new connection
// before its request is read. The bodies
// of all requests together hold at most `maxPendingBodyBytes`, counted as
// their bytes arrive, until their answer; a request that does not fit is
// answered 503 without its body being kept.
//
// A request whose client hangs up while its handler runs is answered at once
// (nobody reads it) and its `peerGone` token is cancelled, so a handler that
// waits on someone (a question to the user) can stop waiting.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QCoroTask>

struct MHD_Daemon;

namespace brelo {
class CancelToken;
}

namespace brelo::http {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
struct RequestContext;

struct HttpRequest {
  QByteArray method;
  QByteArray path;  // percent-decoded, without the query
  QByteArray version;
  HeaderList headers;  // names as sent
  HeaderList query;    // decoded query arguments, in order
  HeaderList cookies;
  QByteArray body;
  QHostAddress peerAddress;
  quint16 peerPort = 0;
  QHostAddress localAddress;  // the address of this machine the peer reached
  // Cancelled (on the event loop) when the client hangs up before the answer.
  std::shared_ptr<CancelToken> peerGone;

  // First value of a header, the name compared without letter case.
  std::optional<QByteArray> header(const QByteArray& name) const;
  std::optional<QByteArray> queryValue(const QByteArray& name) const;
  std::optional<QByteArray> cookie(const QByteArray& name) const;
};

struct HttpResponse {
  int status = 200;
  QByteArray contentType;  // none when empty
  HeaderList headers;
  QByteArray body;

  static HttpResponse text(int status, const QByteArray& body,
                           const QByteArray& contentType = "text/plain; charset=utf-8");
  static HttpResponse json(int status, const QByteArray& body);
};

// What the head check makes of a request: a refusal that ends it unread, or
// a pass. A pass may say the request carries valid credentials (its
// connection no longer counts against its address's share), or that they are
// to be checked by the head verifier on the event loop first, for a check too
// slow for the server's own thread (deriving a password's hash).
struct HeadVerdict {
  enum class Pass { plain, trusted, verify };
  HeadVerdict() = default;
  HeadVerdict(std::nullopt_t) {}
  HeadVerdict(std::optional<HttpResponse> r) : refusal(std::move(r)) {}
  HeadVerdict(HttpResponse r) : refusal(std::move(r)) {}
  static HeadVerdict trusted() {
    HeadVerdict v;
    v.pass = Pass::trusted;
    return v;
  }
  static HeadVerdict verify() {
    HeadVerdict v;
    v.pass = Pass::verify;
    return v;
  }
  std::optional<HttpResponse> refusal;
  Pass pass = Pass::plain;
};

struct HttpServerLimits {
  // Request line and headers together.
  qsizetype maxHeaderBytes = 16 * 1024;
  qsizetype maxBodyBytes = 1024 * 1024;
  // A connection idle this long (between or inside requests) is closed.
  unsigned idleTimeoutSec = 30;
  // A handler that has not answered in this time gets 503 (0: no limit).
  int handlerTimeoutMs = 60000;
  unsigned maxConnections = 64;
  // 0: no limit.
  unsigned maxConnectionsPerAddress = 8;
  // The bodies of all requests together (0: no limit beyond the connections'
  // own caps).
  qint64 maxPendingBodyBytes = 0;
  // Until the request line and headers are in (0: no deadline).
  int headDeadlineMs = 10000;
  // Until the body is in as well (0: no deadline).
  int requestDeadlineMs = 60000;
  // A body that brings less than this on average over a window (and is not
  // yet in) is cut off (0: no minimum). The window starts with the head.
  qint64 minBodyBytesPerSec = 1024;
  int bodyRateWindowMs = 10000;
  // How long a connection past its address's share may wait for a place.
  int overShareWaitMs = 1000;
};

class HttpServer : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<QCoro::Task<HttpResponse>(HttpRequest)>;
  // Runs on the server's thread for every request once its headers are in;
  // an answer ends the request unread. It may read only what stays fixed
  // while the server listens.
  using HeadCheck = std::function<HeadVerdict(const HttpRequest&)>;
  // Runs on the event loop for a head the check passed to it, before a byte
  // of the body is read (the request has no body): a refusal, or none when
  // the credentials are valid.
  using HeadVerifier = std::function<QCoro::Task<std::optional<HttpResponse>>(HttpRequest)>;

  explicit HttpServer(HttpServerLimits limits = {}, QObject* parent = nullptr);
  ~HttpServer() override;

  // Set before listen(); they hold for the whole run.
  void setHandler(Handler handler);
  void setHeadCheck(HeadCheck check);
  void setHeadVerifier(HeadVerifier verifier);
  void setLimits(const HttpServerLimits& limits);
  const HttpServerLimits& limits() const { return m_limits; }

  // Binds address:port (port 0 picks a free one) and starts serving. False
  // with errorString() when the bind fails or the server already listens.
  bool listen(const QHostAddress& address, quint16 port);
  bool isListening() const { return m_daemon != nullptr; }
  quint16 serverPort() const { return m_port; }
  QHostAddress serverAddress() const { return m_address; }
  QString errorString() const { return m_error; }
  // Closes the listener and every connection, answered or not; handlers still
  // running finish into nothing.
  void stop();

  // Requests handed to the event loop and not yet answered.
  int pendingRequests() const;
  // Connections open now, those being cut off not counted.
  int openConnections() const;
  // Body bytes held now by requests not yet answered.
  qint64 pendingBodyBytes() const;

  struct Core;
  // The server thread's hand-over of a complete request (event loop only).
  void dispatchRequest(std::shared_ptr<RequestContext> ctx);
  // The server thread's hand-over of a head for the verifier (event loop only).
  void dispatchVerify(std::shared_ptr<RequestContext> ctx);
  // The server thread saw the client of a handed-over request hang up.
  void dropGoneRequest(std::shared_ptr<RequestContext> ctx);

 private:
  HttpServerLimits m_limits;
  Handler m_handler;
  HeadCheck m_headCheck;
  HeadVerifier m_headVerifier;
  std::shared_ptr<Core> m_core;
  ::MHD_Daemon* m_daemon = nullptr;
  QHostAddress m_address;
  quint16 m_port = 0;
  QString m_error;
};

}  // namespace brelo::http
