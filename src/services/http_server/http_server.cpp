#include "services/http_server/http_server.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <microhttpd.h>

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include "common/async/cancel_token.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"

namespace brelo::http {

namespace {

std::optional<QByteArray> findValue(const HeaderList& list, const QByteArray& name, bool anyCase) {
  for (const auto& [k, v] : list) {
    if (anyCase ? k.compare(name, Qt::CaseInsensitive) == 0 : k == name) return v;
  }
  return std::nullopt;
}

const char* reasonPhrase(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "";
  }
}

}  // namespace

std::optional<QByteArray> HttpRequest::header(const QByteArray& name) const { return findValue(headers, name, true); }
std::optional<QByteArray> HttpRequest::queryValue(const QByteArray& name) const { return findValue(query, name, false); }
std::optional<QByteArray> HttpRequest::cookie(const QByteArray& name) const { return findValue(cookies, name, false); }

HttpResponse HttpResponse::text(int status, const QByteArray& body, const QByteArray& contentType) {
  HttpResponse r;
  r.status = status;
  r.contentType = contentType;
  r.body = body;
  return r;
}

HttpResponse HttpResponse::json(int status, const QByteArray& body) {
  return text(status, body, "application/json; charset=utf-8");
}

// One request from its headers to its completion. Once handed to the event
// loop every field below `request` is guarded by the core's mutex.
struct RequestContext {
  // Verifying: suspended at the head while the verifier runs; Verified: its
  // verdict is in and the connection resumed.
  enum class State { Receiving, Overflow, Rejected, Verifying, Verified, Suspended, Answered, Closing };
  MHD_Connection* connection = nullptr;
  HttpRequest request;
  State state = State::Receiving;
  bool alive = true;
  // Resumed by the event loop; the server thread has not picked it up yet.
  bool resumePending = false;
  MHD_Response* response = nullptr;
  int status = 0;
  qint64 dropped = 0;  // body bytes read past the cap
  int overflowStatus = 413;  // what a body that outgrew its room is answered
  std::optional<HttpResponse> verdict;  // the verifier's refusal
  qint64 reserved = 0;       // of the server's body budget, given back at completion
  std::shared_ptr<CancelToken> peerGone;  // the handler's, event loop only

  ~RequestContext() {
    if (response) MHD_destroy_response(response);
  }
};

// Where a connection is in its current request, for the deadlines.
struct ConnectionWatch {
  enum class Phase { Head, Body, Busy, Cut };
  int fd = -1;
  std::chrono::steady_clock::time_point start;
  Phase phase = Phase::Head;
  QByteArray peer;  // the client's address bytes
  // The last head on it passed with valid credentials.
  bool trusted = false;
  // Let in past its address's share of connections without credentials.
  bool overShare = false;
  // A request on it passed every check of its head and went to the handler:
  // a client's kept-alive connection, not one opened to take a slot.
  bool served = false;
  // Body bytes of the current request, and where its rate window began.
  qint64 bodyBytes = 0;
  qint64 windowBytes = 0;
  std::chrono::steady_clock::time_point windowStart;
  // The request handed to the event loop, watched for its client hanging up.
  std::weak_ptr<RequestContext> handedOver;
  bool goneReported = false;
};

struct HttpServer::Core {
  std::mutex mutex;
  std::condition_variable changed;
  bool stopping = false;
  std::set<RequestContext*> suspended;
  int resumesOutstanding = 0;
  HttpServerLimits limits;
  HeadCheck headCheck;
  HttpServer* server = nullptr;  // the receiver of handed-over requests
  std::string lastLog;
  // Every open connection, from the library's open notice to its close
  // notice (which comes before the socket is closed, so a watched socket is
  // never one the system has handed out again).
  std::map<MHD_Connection*, ConnectionWatch> watched;
  std::thread watchdog;
  std::condition_variable watchdogWake;
  bool watchdogStop = false;
  qint64 bodyBytesHeld = 0;
  bool hasVerifier = false;
  // The last connection let in past its address's share, by address and
  // port, for the open notice that follows.
  QByteArray lastAdmitted;
  bool lastAdmittedOverShare = false;
  // How many connections of each address were cut off of late (let go to
  // make way, or past a deadline), fading with time: an address that comes
  // back as fast as it is cut gives way before a client that is not.
  struct Churn {
    double cuts = 0;
    std::chrono::steady_clock::time_point at;
  };
  std::map<QByteArray, Churn> churn;
};

namespace {

using CtxHolder = std::shared_ptr<RequestContext>;

constexpr qint64 kOverflowAllowance = 64 * 1024;
// Connections let go to make way for newcomers close on the library's next
// turn; until then they still count against its own limit.
constexpr unsigned kEvictionHeadroom = 16;

// How long an address's cuts count, and how many addresses are remembered.
constexpr double kChurnFadeSec = 10.0;
constexpr std::size_t kChurnAddresses = 4096;

// Called with the lock held.
double churnOf(const HttpServer::Core* core, const QByteArray& peer, std::chrono::steady_clock::time_point now) {
  const auto it = core->churn.find(peer);
  if (it == core->churn.end()) return 0;
  const double age = std::chrono::duration<double>(now - it->second.at).count();
  return it->second.cuts * std::exp(-std::max(0.0, age) / kChurnFadeSec);
}

void noteCut(HttpServer::Core* core, const QByteArray& peer, std::chrono::steady_clock::time_point now) {
  const double cuts = churnOf(core, peer, now) + 1;
  core->churn[peer] = HttpServer::Core::Churn{cuts, now};
  if (core->churn.size() <= kChurnAddresses) return;
  // Many addresses: forget the ones that have faded, or else all of them.
  for (auto it = core->churn.begin(); it != core->churn.end();) {
    if (churnOf(core, it->first, now) < 0.5) it = core->churn.erase(it);
    else ++it;
  }
  if (core->churn.size() > kChurnAddresses) core->churn.clear();
}

void releaseResponseBody(void* body) { delete static_cast<QByteArray*>(body); }

MHD_Response* buildResponse(const HttpResponse& r) {
  // The server sends from a share of the body rather than a copy of it: an
  // answer may be megabytes (a whole layout), and a copy costs its pages.
  auto* body = new QByteArray(r.body);
  MHD_Response* resp = MHD_create_response_from_buffer_with_free_callback_cls(
      static_cast<size_t>(body->size()), const_cast<char*>(body->constData()), &releaseResponseBody, body);
  if (!resp) {
    delete body;
    return nullptr;
  }
  if (!r.contentType.isEmpty()) MHD_add_response_header(resp, MHD_HTTP_HEADER_CONTENT_TYPE, r.contentType.constData());
  for (const auto& [k, v] : r.headers) MHD_add_response_header(resp, k.constData(), v.constData());
  return resp;
}

MHD_Result queueNow(MHD_Connection* c, const HttpResponse& r) {
  MHD_Response* resp = buildResponse(r);
  if (!resp) return MHD_NO;
  MHD_Result ok = MHD_queue_response(c, static_cast<unsigned>(r.status), resp);
  MHD_destroy_response(resp);
  return ok;
}

HttpResponse statusOnly(int status) {
  return HttpResponse::text(status, QByteArray(reasonPhrase(status)));
}

HttpResponse framingRefusal() {
  HttpResponse r = statusOnly(400);
  // The body's end is unknown, so the connection cannot carry another request.
  r.headers.append({QByteArray("Connection"), QByteArray("close")});
  return r;
}

// A body framed two ways is how requests are smuggled past a proxy that
// reads the other framing; neither reading is trusted.
bool framedTwoWays(const HeaderList& headers) {
  std::optional<QByteArray> length;
  bool chunked = false;
  for (const auto& [k, v] : headers) {
    if (k.compare("Content-Length", Qt::CaseInsensitive) == 0) {
      const QByteArray value = v.trimmed();
      if (length && *length != value) return true;
      length = value;
    } else if (k.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
      chunked = true;
    }
  }
  return length && chunked;
}

QByteArray peerKey(const sockaddr* sa);

void setPhase(HttpServer::Core* core, MHD_Connection* c, ConnectionWatch::Phase phase, bool restart = false) {
  std::lock_guard lock(core->mutex);
  auto it = core->watched.find(c);
  if (it == core->watched.end() || it->second.phase == ConnectionWatch::Phase::Cut) return;
  ConnectionWatch& w = it->second;
  const auto now = std::chrono::steady_clock::now();
  if (phase == ConnectionWatch::Phase::Body && w.phase != ConnectionWatch::Phase::Body) {
    w.bodyBytes = 0;
    w.windowBytes = 0;
    w.windowStart = now;
  }
  w.phase = phase;
  if (restart) w.start = now;
}

// The connections from `peer` that count against its share: open, without
// credentials, and within the share themselves. Called with the lock held.
unsigned shareHeld(const HttpServer::Core* core, const QByteArray& peer, const ConnectionWatch* except) {
  unsigned n = 0;
  for (const auto& [c, w] : core->watched) {
    if (&w == except || w.peer != peer || w.phase == ConnectionWatch::Phase::Cut || w.trusted || w.overShare) continue;
    ++n;
  }
  return n;
}

// Records what a request's head showed: valid credentials or not. False when
// the connection is past its address's share, holds no credentials and no
// place has come free for it.
bool noteHead(HttpServer::Core* core, MHD_Connection* c, bool trusted) {
  std::lock_guard lock(core->mutex);
  auto it = core->watched.find(c);
  if (it == core->watched.end()) return true;
  ConnectionWatch& w = it->second;
  w.trusted = trusted;
  if (!w.overShare) return true;
  const unsigned share = core->limits.maxConnectionsPerAddress;
  if (trusted || share == 0 || shareHeld(core, w.peer, &w) < share) {
    w.overShare = false;
    return true;
  }
  return false;
}

QByteArray admissionKey(const sockaddr* sa) {
  if (!sa) return QByteArray();
  quint16 port = 0;
  if (sa->sa_family == AF_INET) port = reinterpret_cast<const sockaddr_in*>(sa)->sin_port;
  if (sa->sa_family == AF_INET6) port = reinterpret_cast<const sockaddr_in6*>(sa)->sin6_port;
  return peerKey(sa) + QByteArray(reinterpret_cast<const char*>(&port), sizeof port);
}

QByteArray peerKey(const sockaddr* sa) {
  if (!sa) return QByteArray();
  if (sa->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(sa);
    return QByteArray(reinterpret_cast<const char*>(&in->sin_addr), sizeof in->sin_addr);
  }
  if (sa->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(sa);
    return QByteArray(reinterpret_cast<const char*>(&in6->sin6_addr), sizeof in6->sin6_addr);
  }
  return QByteArray();
}

// A body comes in as many writes; a sender that keeps the Nagle algorithm on
// (Qt's HTTP client does) holds each write back until the last one is
// acknowledged, and a delayed acknowledgement then stalls the upload about
// 40 ms at a time. Acknowledging at once while a body streams in avoids it.
void acknowledgeAtOnce(MHD_Connection* c) {
#ifdef TCP_QUICKACK
  if (const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD)) {
    const int on = 1;
    ::setsockopt(info->connect_fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
  }
#else
  (void)c;
#endif
}

void onConnection(void* cls, MHD_Connection* c, void**, enum MHD_ConnectionNotificationCode code) {
  auto* core = static_cast<HttpServer::Core*>(cls);
  std::lock_guard lock(core->mutex);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
    ConnectionWatch w;
    w.fd = info ? info->connect_fd : -1;
    w.start = std::chrono::steady_clock::now();
    if (const MHD_ConnectionInfo* addr = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS)) {
      w.peer = peerKey(addr->client_addr);
      if (!core->lastAdmitted.isEmpty() && admissionKey(addr->client_addr) == core->lastAdmitted)
        w.overShare = core->lastAdmittedOverShare;
    }
    core->lastAdmitted.clear();
    core->watched[c] = w;
  } else {
    core->watched.erase(c);
  }
}

// Runs for every connection before the library takes it. One from an address
// that already holds its share of connections without credentials is let in
// to wait for a place (the watchdog gives it one or cuts it off). With the
// pool full, the newcomer gets the slot of the oldest connection that is not
// being answered (one past its address's share first, then one no request of
// which has reached the handler, then one without credentials, one still
// sending its head first), taken from the address that holds the most (its
// connections cut of late counted too, so one that reconnects as fast as it
// is cut gives way before another client's new connection); when
// every connection is being answered it is turned away. So a storm of
// connections that never send a request cuts one another, not a client's
// kept-alive connection between its requests.
MHD_Result admitConnection(void* cls, const sockaddr* addr, socklen_t) {
  auto* core = static_cast<HttpServer::Core*>(cls);
  std::lock_guard lock(core->mutex);
  if (core->stopping) return MHD_NO;
  const unsigned pool = core->limits.maxConnections;
  const unsigned share = core->limits.maxConnectionsPerAddress;
  const QByteArray peer = peerKey(addr);
  // Per address: the connections it holds and those of it cut of late.
  std::map<QByteArray, double> weight;
  unsigned open = 0;
  for (const auto& [c, w] : core->watched) {
    if (w.phase == ConnectionWatch::Phase::Cut) continue;
    ++open;
    ++weight[w.peer];
  }
  core->lastAdmitted = admissionKey(addr);
  core->lastAdmittedOverShare = share > 0 && shareHeld(core, peer, nullptr) >= share;
  if (pool == 0 || open < pool) return MHD_YES;
  const auto now = std::chrono::steady_clock::now();
  if (!core->churn.empty())
    for (auto& [peerBytes, held] : weight) held += churnOf(core, peerBytes, now);
  ConnectionWatch* victim = nullptr;
  auto rank = [&](const ConnectionWatch& w) {
    return std::make_tuple(w.overShare ? 0 : 1, w.served ? 1 : 0, w.trusted ? 1 : 0, -weight[w.peer],
                           w.phase == ConnectionWatch::Phase::Head ? 0 : 1, w.start);
  };
  for (auto& [c, w] : core->watched) {
    if (w.fd < 0 || (w.phase != ConnectionWatch::Phase::Head && w.phase != ConnectionWatch::Phase::Body)) continue;
    if (!victim || rank(w) < rank(*victim)) victim = &w;
  }
  if (!victim) {
    core->lastAdmitted.clear();
    return MHD_NO;
  }
  // The library closes it as it would any peer's close.
  ::shutdown(victim->fd, SHUT_RDWR);
  victim->phase = ConnectionWatch::Phase::Cut;
  noteCut(core, victim->peer, now);
  return MHD_YES;
}

// A client that hung up on a request being answered: its socket reads as
// closed (a suspended connection is not polled by the library meanwhile).
bool clientHungUp(int fd) {
  pollfd p{fd, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// Cuts off the connections that overran a deadline. Shutting the socket down
// wakes the library's thread, which then closes the connection as it would
// any peer's close. Reports the clients that hung up on a request being
// answered.

void watchConnections(HttpServer::Core* core) {
  const int head = core->limits.headDeadlineMs;
  const int whole = core->limits.requestDeadlineMs;
  const unsigned share = core->limits.maxConnectionsPerAddress;
  const int overShareWait = core->limits.overShareWaitMs;
  const int window = core->limits.bodyRateWindowMs;
  const qint64 minRate = core->limits.minBodyBytesPerSec;
  // The least a body brings in one window.
  const qint64 perWindow = window > 0 ? std::max<qint64>(1, minRate * window / 1000) : 0;
  int shortest = 1000;
  for (int d : {head, whole, overShareWait, minRate > 0 ? window : 0})
    if (d > 0) shortest = std::min(shortest, d);
  const auto tick = std::chrono::milliseconds(std::clamp(shortest / 10, 10, 250));
  std::unique_lock lock(core->mutex);
  while (!core->watchdogStop) {
    core->watchdogWake.wait_for(lock, tick);
    const auto now = std::chrono::steady_clock::now();
    for (auto& [c, w] : core->watched) {
      if (w.phase == ConnectionWatch::Phase::Busy && !w.goneReported && w.fd >= 0 && clientHungUp(w.fd)) {
        if (std::shared_ptr<RequestContext> ctx = w.handedOver.lock(); ctx && core->server) {
          w.goneReported = true;
          HttpServer* server = core->server;
          QMetaObject::invokeMethod(
              server, [server, ctx] { server->dropGoneRequest(ctx); }, Qt::QueuedConnection);
        }
      }
      if (w.fd < 0 || w.phase == ConnectionWatch::Phase::Cut) continue;
      bool cut = false;
      if (w.overShare && w.phase == ConnectionWatch::Phase::Head) {
        // Waiting for a place: one came free, or the wait is over.
        if (share == 0 || shareHeld(core, w.peer, &w) < share)
          w.overShare = false;
        else if (now - w.start > std::chrono::milliseconds(overShareWait))
          cut = true;
      }
      if (w.phase == ConnectionWatch::Phase::Body && minRate > 0 && window > 0 &&
          now - w.windowStart >= std::chrono::milliseconds(window)) {
        // A body that hardly moves holds its slot and its bytes for nothing.
        if (w.bodyBytes - w.windowBytes < perWindow) cut = true;
        w.windowStart = now;
        w.windowBytes = w.bodyBytes;
      }
      const int limit = w.phase == ConnectionWatch::Phase::Head ? head
                        : w.phase == ConnectionWatch::Phase::Body ? whole
                                                                  : 0;
      if (limit > 0 && now - w.start > std::chrono::milliseconds(limit)) cut = true;
      if (!cut) continue;
      ::shutdown(w.fd, SHUT_RDWR);
      w.phase = ConnectionWatch::Phase::Cut;
      noteCut(core, w.peer, now);
    }
  }
}

MHD_Result collect(void* cls, enum MHD_ValueKind, const char* key, size_t keySize, const char* value,
                   size_t valueSize) {
  auto* list = static_cast<HeaderList*>(cls);
  list->append({QByteArray(key, static_cast<qsizetype>(keySize)),
                value ? QByteArray(value, static_cast<qsizetype>(valueSize)) : QByteArray()});
  return MHD_YES;
}

void fillHead(MHD_Connection* c, const char* url, const char* method, const char* version, HttpRequest& req) {
  req.method = method;
  req.path = url;
  req.version = version;
  MHD_get_connection_values_n(c, MHD_HEADER_KIND, &collect, &req.headers);
  MHD_get_connection_values_n(c, MHD_GET_ARGUMENT_KIND, &collect, &req.query);
  MHD_get_connection_values_n(c, MHD_COOKIE_KIND, &collect, &req.cookies);
  if (const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS)) {
    const sockaddr* sa = info->client_addr;
    if (sa) {
      req.peerAddress = QHostAddress(sa);
      if (sa->sa_family == AF_INET) req.peerPort = ntohs(reinterpret_cast<const sockaddr_in*>(sa)->sin_port);
      if (sa->sa_family == AF_INET6) req.peerPort = ntohs(reinterpret_cast<const sockaddr_in6*>(sa)->sin6_port);
    }
  }
  if (const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD)) {
    sockaddr_storage local{};
    socklen_t len = sizeof local;
    if (::getsockname(info->connect_fd, reinterpret_cast<sockaddr*>(&local), &len) == 0)
      req.localAddress = QHostAddress(reinterpret_cast<const sockaddr*>(&local));
  }
}

qsizetype headSize(const HttpRequest& req) {
  qsizetype n = req.method.size() + req.path.size() + req.version.size() + 4;
  for (const auto& [k, v] : req.headers) n += k.size() + v.size() + 4;
  for (const auto& [k, v] : req.query) n += k.size() + v.size() + 2;
  return n;
}

std::optional<qint64> declaredLength(MHD_Connection* c) {
  const char* v = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  if (!v) return std::nullopt;
  bool ok = false;
  qint64 n = QByteArray(v).trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

// Counts body bytes that came in, for the connection's rate.
void noteBodyBytes(HttpServer::Core* core, MHD_Connection* c, qint64 bytes) {
  std::lock_guard lock(core->mutex);
  if (auto it = core->watched.find(c); it != core->watched.end()) it->second.bodyBytes += bytes;
}

// Takes room for `bytes` more of a request's body from the budget of all
// bodies; false when it does not fit.
bool reserveBody(HttpServer::Core* core, RequestContext& ctx, qint64 bytes) {
  std::lock_guard lock(core->mutex);
  const qint64 budget = core->limits.maxPendingBodyBytes;
  if (budget > 0 && core->bodyBytesHeld + bytes > budget) return false;
  core->bodyBytesHeld += bytes;
  ctx.reserved += bytes;
  return true;
}

void releaseBody(HttpServer::Core* core, RequestContext& ctx) {
  std::lock_guard lock(core->mutex);
  core->bodyBytesHeld -= ctx.reserved;
  ctx.reserved = 0;
}

// The head passed its checks: what remains before the body is the place of
// its connection and the declared length. The body's share of the budget is
// taken as its bytes come in, so a request that declares a length and sends
// nothing holds none of it.
MHD_Result headPassed(HttpServer::Core* core, MHD_Connection* c, RequestContext& ctx, bool trusted) {
  if (!noteHead(core, c, trusted)) {
    ctx.state = RequestContext::State::Rejected;
    HttpResponse r = statusOnly(503);
    r.headers.append({QByteArray("Connection"), QByteArray("close")});
    return queueNow(c, r);
  }
  const std::optional<qint64> len = declaredLength(c);
  if (len && *len > core->limits.maxBodyBytes) {
    ctx.state = RequestContext::State::Rejected;
    return queueNow(c, statusOnly(413));
  }
  return MHD_YES;
}

MHD_Result onAccess(void* cls, MHD_Connection* c, const char* url, const char* method, const char* version,
                    const char* upload, size_t* uploadSize, void** conCls) {
  auto* core = static_cast<HttpServer::Core*>(cls);
  auto* holder = static_cast<CtxHolder*>(*conCls);
  if (!holder) {
    // The request line and headers are in; nothing of the body yet.
    auto ctx = std::make_shared<RequestContext>();
    ctx->connection = c;
    *conCls = new CtxHolder(ctx);
    fillHead(c, url, method, version, ctx->request);
    {
      std::lock_guard lock(core->mutex);
      if (core->stopping) return MHD_NO;
    }
    setPhase(core, c, ConnectionWatch::Phase::Body);
    if (framedTwoWays(ctx->request.headers)) {
      ctx->state = RequestContext::State::Rejected;
      return queueNow(c, framingRefusal());
    }
    if (headSize(ctx->request) > core->limits.maxHeaderBytes) {
      ctx->state = RequestContext::State::Rejected;
      return queueNow(c, statusOnly(431));
    }
    HeadVerdict verdict;
    if (core->headCheck) {
      try {
        verdict = core->headCheck(ctx->request);
      } catch (...) {
        verdict = statusOnly(500);
      }
      if (verdict.refusal) {
        noteHead(core, c, false);
        ctx->state = RequestContext::State::Rejected;
        return queueNow(c, *verdict.refusal);
      }
    }
    if (verdict.pass == HeadVerdict::Pass::verify && core->hasVerifier) {
      // Checked on the event loop while the connection waits, its body unread.
      setPhase(core, c, ConnectionWatch::Phase::Busy);
      {
        std::lock_guard lock(core->mutex);
        if (core->stopping) return MHD_NO;
        ctx->state = RequestContext::State::Verifying;
        core->suspended.insert(ctx.get());
      }
      MHD_suspend_connection(c);
      CtxHolder shared = ctx;
      HttpServer* server = core->server;
      QMetaObject::invokeMethod(
          server, [server, shared] { server->dispatchVerify(shared); }, Qt::QueuedConnection);
      return MHD_YES;
    }
    return headPassed(core, c, *ctx, verdict.pass == HeadVerdict::Pass::trusted);
  }

  RequestContext& ctx = **holder;
  if (ctx.state == RequestContext::State::Verified) {
    // The library asks again for the head once resumed.
    std::optional<HttpResponse> refusal;
    {
      std::lock_guard lock(core->mutex);
      if (ctx.resumePending) {
        ctx.resumePending = false;
        --core->resumesOutstanding;
        core->changed.notify_all();
      }
      if (core->stopping) return MHD_NO;
      refusal = std::move(ctx.verdict);
      ctx.verdict.reset();
    }
    setPhase(core, c, ConnectionWatch::Phase::Body);
    if (refusal) {
      noteHead(core, c, false);
      ctx.state = RequestContext::State::Rejected;
      if (*uploadSize > 0) return MHD_NO;
      return queueNow(c, *refusal);
    }
    ctx.state = RequestContext::State::Receiving;
    const MHD_Result passed = headPassed(core, c, ctx, true);
    if (passed != MHD_YES || ctx.state != RequestContext::State::Receiving || *uploadSize == 0) return passed;
  }
  if (*uploadSize > 0) {
    noteBodyBytes(core, c, static_cast<qint64>(*uploadSize));
    if (ctx.state == RequestContext::State::Rejected) {
      *uploadSize = 0;
      return MHD_YES;
    }
    const qint64 grown = ctx.request.body.size() + static_cast<qint64>(*uploadSize);
    const bool overCap = grown > core->limits.maxBodyBytes;
    if (ctx.state == RequestContext::State::Receiving &&
        (overCap || (grown > ctx.reserved && !reserveBody(core, ctx, grown - ctx.reserved)))) {
      // A body without a declared length has grown past the cap, or past the
      // room left for all bodies. The library answers only once the request
      // is in, so the rest is read and dropped for the refusal; one that runs
      // on far beyond the cap is cut off.
      ctx.overflowStatus = overCap ? 413 : 503;
      ctx.state = RequestContext::State::Overflow;
      ctx.request.body = QByteArray();
      ctx.dropped = 0;
      releaseBody(core, ctx);
    }
    if (ctx.state == RequestContext::State::Overflow) {
      ctx.dropped += static_cast<qint64>(*uploadSize);
      *uploadSize = 0;
      return ctx.dropped > kOverflowAllowance + core->limits.maxBodyBytes * 3 ? MHD_NO : MHD_YES;
    }
    ctx.request.body.append(upload, static_cast<qsizetype>(*uploadSize));
    *uploadSize = 0;
    acknowledgeAtOnce(c);
    return MHD_YES;
  }

  // The request is in: what remains is the handler's time, not the peer's.
  setPhase(core, c, ConnectionWatch::Phase::Busy);
  std::unique_lock lock(core->mutex);
  switch (ctx.state) {
    case RequestContext::State::Receiving: {
      if (core->stopping) return MHD_NO;
      ctx.state = RequestContext::State::Suspended;
      core->suspended.insert(&ctx);
      lock.unlock();
      MHD_suspend_connection(c);
      // Watched for a hang-up only once suspended: an early answer resumes it.
      lock.lock();
      if (auto it = core->watched.find(c); it != core->watched.end()) {
        it->second.handedOver = *holder;
        it->second.goneReported = false;
        it->second.served = true;
      }
      lock.unlock();
      CtxHolder shared = *holder;
      HttpServer* server = core->server;
      QMetaObject::invokeMethod(
          server, [server, shared] { server->dispatchRequest(shared); }, Qt::QueuedConnection);
      return MHD_YES;
    }
    case RequestContext::State::Answered: {
      if (ctx.resumePending) {
        ctx.resumePending = false;
        --core->resumesOutstanding;
        core->changed.notify_all();
      }
      if (core->stopping || !ctx.response) return MHD_NO;
      MHD_Response* resp = ctx.response;
      ctx.response = nullptr;
      int status = ctx.status;
      lock.unlock();
      MHD_Result ok = MHD_queue_response(c, static_cast<unsigned>(status), resp);
      MHD_destroy_response(resp);
      return ok;
    }
    case RequestContext::State::Closing:
      if (ctx.resumePending) {
        ctx.resumePending = false;
        --core->resumesOutstanding;
        core->changed.notify_all();
      }
      return MHD_NO;
    case RequestContext::State::Overflow: {
      ctx.state = RequestContext::State::Rejected;
      const int status = ctx.overflowStatus;
      lock.unlock();
      return queueNow(c, statusOnly(status));
    }
    case RequestContext::State::Rejected:
    case RequestContext::State::Suspended:
    case RequestContext::State::Verifying:
    case RequestContext::State::Verified:
      return MHD_YES;
  }
  return MHD_NO;
}

void onCompleted(void* cls, MHD_Connection* c, void** conCls, enum MHD_RequestTerminationCode) {
  auto* core = static_cast<HttpServer::Core*>(cls);
  // The next request on a kept-alive connection gets its own deadlines.
  setPhase(core, c, ConnectionWatch::Phase::Head, true);
  auto* holder = static_cast<CtxHolder*>(*conCls);
  if (!holder) return;
  {
    std::lock_guard lock(core->mutex);
    RequestContext& ctx = **holder;
    ctx.alive = false;
    core->bodyBytesHeld -= ctx.reserved;
    ctx.reserved = 0;
    if (auto it = core->watched.find(c); it != core->watched.end()) it->second.handedOver.reset();
    core->suspended.erase(&ctx);
    if (ctx.resumePending) {
      ctx.resumePending = false;
      --core->resumesOutstanding;
      core->changed.notify_all();
    }
  }
  delete holder;
  *conCls = nullptr;
}

void onLog(void* cls, const char* fmt, va_list ap) {
  auto* core = static_cast<HttpServer::Core*>(cls);
  char buf[512];
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  std::lock_guard lock(core->mutex);
  core->lastLog = QByteArray(buf).trimmed().toStdString();
}

// Hands the answer to the server thread; false when the request is gone.
bool answer(HttpServer::Core& core, const std::shared_ptr<RequestContext>& ctx, const HttpResponse& r) {
  MHD_Response* resp = buildResponse(r);
  {
    std::lock_guard lock(core.mutex);
    if (!ctx->alive || ctx->state != RequestContext::State::Suspended || core.stopping) {
      if (resp) MHD_destroy_response(resp);
      return false;
    }
    ctx->state = RequestContext::State::Answered;
    ctx->response = resp;
    ctx->status = r.status;
    ctx->resumePending = true;
    ++core.resumesOutstanding;
    core.suspended.erase(ctx.get());
  }
  // Only the event loop resumes, and a suspended connection cannot close on
  // its own, so the connection is still there.
  MHD_resume_connection(ctx->connection);
  return true;
}

QCoro::Task<void> runHandler(std::shared_ptr<HttpServer::Core> core, std::shared_ptr<RequestContext> ctx,
                             HttpServer::Handler handler) {
  HttpResponse r;
  try {
    if (handler) {
      // The handler's own: the body goes when the handler lets go of it,
      // not only once it has answered.
      HttpRequest request = std::move(ctx->request);
      auto running = handler(std::move(request));
      r = co_await std::move(running);
    } else {
      r = statusOnly(404);
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("HttpServer handler error: %1").arg(QString::fromUtf8(e.what())));
    r = statusOnly(500);
  } catch (...) {
    r = statusOnly(500);
  }
  answer(*core, ctx, r);
}

QCoro::Task<void> runVerifier(std::shared_ptr<HttpServer::Core> core, std::shared_ptr<RequestContext> ctx,
                              HttpServer::HeadVerifier verifier, HttpRequest head) {
  std::optional<HttpResponse> refusal;
  try {
    auto running = verifier(std::move(head));
    refusal = co_await std::move(running);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("HttpServer head verifier error: %1").arg(QString::fromUtf8(e.what())));
    refusal = statusOnly(500);
  } catch (...) {
    refusal = statusOnly(500);
  }
  {
    std::lock_guard lock(core->mutex);
    if (!ctx->alive || ctx->state != RequestContext::State::Verifying || core->stopping) co_return;
    ctx->state = RequestContext::State::Verified;
    ctx->verdict = std::move(refusal);
    ctx->resumePending = true;
    ++core->resumesOutstanding;
    core->suspended.erase(ctx.get());
  }
  MHD_resume_connection(ctx->connection);
}

}  // namespace

HttpServer::HttpServer(HttpServerLimits limits, QObject* parent) : QObject(parent), m_limits(limits) {}

HttpServer::~HttpServer() { stop(); }

void HttpServer::setHandler(Handler handler) { m_handler = std::move(handler); }
void HttpServer::setHeadCheck(HeadCheck check) { m_headCheck = std::move(check); }
void HttpServer::setHeadVerifier(HeadVerifier verifier) { m_headVerifier = std::move(verifier); }
void HttpServer::setLimits(const HttpServerLimits& limits) { m_limits = limits; }

bool HttpServer::listen(const QHostAddress& address, quint16 port) {
  if (m_daemon) {
    m_error = QStringLiteral("already listening on port %1").arg(m_port);
    return false;
  }
  m_error.clear();
  auto core = std::make_shared<Core>();
  core->limits = m_limits;
  core->headCheck = m_headCheck;
  core->hasVerifier = static_cast<bool>(m_headVerifier);
  core->server = this;

  sockaddr_storage storage{};
  socklen_t len = 0;
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
  bool ok = false;
  if (address.protocol() == QAbstractSocket::IPv6Protocol) {
    auto* sin6 = reinterpret_cast<sockaddr_in6*>(&storage);
    sin6->sin6_family = AF_INET6;
    sin6->sin6_port = htons(port);
    Q_IPV6ADDR a = address.toIPv6Address();
    memcpy(&sin6->sin6_addr, &a, sizeof a);
    len = sizeof(sockaddr_in6);
    flags |= MHD_USE_IPv6;
    ok = true;
  } else {
    quint32 v4 = address.toIPv4Address(&ok);
    auto* sin = reinterpret_cast<sockaddr_in*>(&storage);
    sin->sin_family = AF_INET;
    sin->sin_port = htons(port);
    sin->sin_addr.s_addr = htonl(v4);
    len = sizeof(sockaddr_in);
  }
  if (!ok) {
    m_error = QStringLiteral("not a bindable address: %1").arg(address.toString());
    return false;
  }
  (void)len;
  // The pool holds the request line and headers (and the read buffer): room
  // for the cap, so the cap is what refuses a header section.
  const size_t pool = static_cast<size_t>(m_limits.maxHeaderBytes) * 2 + 16 * 1024;
  MHD_Daemon* d = MHD_start_daemon(
      flags, port, &admitConnection, core.get(), &onAccess, core.get(),
      MHD_OPTION_EXTERNAL_LOGGER, &onLog, core.get(),
      MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&storage),
      MHD_OPTION_NOTIFY_COMPLETED, &onCompleted, core.get(),
      MHD_OPTION_NOTIFY_CONNECTION, &onConnection, core.get(),
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, pool,
      // Room above the pool for the connections being let go to make way.
      MHD_OPTION_CONNECTION_LIMIT, m_limits.maxConnections == 0 ? 0u : m_limits.maxConnections + kEvictionHeadroom,
      MHD_OPTION_CONNECTION_TIMEOUT, m_limits.idleTimeoutSec,
      MHD_OPTION_END);
  if (!d) {
    std::lock_guard lock(core->mutex);
    m_error = core->lastLog.empty()
                  ? QStringLiteral("could not bind %1:%2").arg(address.toString(), QString::number(port))
                  : QString::fromStdString(core->lastLog);
    return false;
  }
  const MHD_DaemonInfo* info = MHD_get_daemon_info(d, MHD_DAEMON_INFO_BIND_PORT);
  m_port = info ? info->port : port;
  m_address = address;
  m_daemon = d;
  // Also watches requests being answered for their clients hanging up.
  core->watchdog = std::thread(&watchConnections, core.get());
  m_core = std::move(core);
  return true;
}

void HttpServer::stop() {
  if (!m_daemon) return;
  std::vector<RequestContext*> toResume;
  {
    std::lock_guard lock(m_core->mutex);
    m_core->stopping = true;
    for (RequestContext* ctx : m_core->suspended) {
      ctx->state = RequestContext::State::Closing;
      ctx->resumePending = true;
      ++m_core->resumesOutstanding;
      toResume.push_back(ctx);
    }
    m_core->suspended.clear();
  }
  if (m_core->watchdog.joinable()) {
    {
      std::lock_guard lock(m_core->mutex);
      m_core->watchdogStop = true;
    }
    m_core->watchdogWake.notify_all();
    m_core->watchdog.join();
  }
  // The library must see no suspended connection when it stops: resume them
  // all (they close) and wait for its thread to pick each one up.
  for (RequestContext* ctx : toResume) MHD_resume_connection(ctx->connection);
  {
    std::unique_lock lock(m_core->mutex);
    m_core->changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_core->resumesOutstanding <= 0; });
  }
  MHD_stop_daemon(m_daemon);
  m_daemon = nullptr;
  m_port = 0;
  {
    std::lock_guard lock(m_core->mutex);
    m_core->server = nullptr;
  }
  m_core.reset();
}

int HttpServer::pendingRequests() const {
  if (!m_core) return 0;
  std::lock_guard lock(m_core->mutex);
  return static_cast<int>(std::count_if(m_core->suspended.begin(), m_core->suspended.end(), [](const RequestContext* ctx) {
    return ctx->state == RequestContext::State::Suspended;
  }));
}

int HttpServer::openConnections() const {
  if (!m_core) return 0;
  std::lock_guard lock(m_core->mutex);
  return static_cast<int>(std::count_if(m_core->watched.begin(), m_core->watched.end(), [](const auto& entry) {
    return entry.second.phase != ConnectionWatch::Phase::Cut;
  }));
}

qint64 HttpServer::pendingBodyBytes() const {
  if (!m_core) return 0;
  std::lock_guard lock(m_core->mutex);
  return m_core->bodyBytesHeld;
}

void HttpServer::dropGoneRequest(std::shared_ptr<RequestContext> ctx) {
  if (!m_core) return;
  if (ctx->peerGone) ctx->peerGone->cancel();
  // Nobody reads it; answering frees the connection and what it holds.
  answer(*m_core, ctx, statusOnly(503));
}

void HttpServer::dispatchVerify(std::shared_ptr<RequestContext> ctx) {
  if (!m_core) return;
  HttpRequest head;
  {
    std::lock_guard lock(m_core->mutex);
    if (!ctx->alive || ctx->state != RequestContext::State::Verifying) return;
    head = ctx->request;
  }
  startDetached(runVerifier(m_core, ctx, m_headVerifier, std::move(head)), QStringLiteral("HttpServer head check"));
}

void HttpServer::dispatchRequest(std::shared_ptr<RequestContext> ctx) {
  if (!m_core) return;
  {
    std::lock_guard lock(m_core->mutex);
    if (!ctx->alive || ctx->state != RequestContext::State::Suspended) return;
  }
  // Made on the event loop and deleted through it, whichever thread lets go last.
  ctx->peerGone = std::shared_ptr<CancelToken>(new CancelToken, [](CancelToken* t) { t->deleteLater(); });
  ctx->request.peerGone = ctx->peerGone;
  std::shared_ptr<Core> core = m_core;
  if (m_limits.handlerTimeoutMs > 0) {
    std::weak_ptr<RequestContext> weak = ctx;
    std::weak_ptr<Core> weakCore = core;
    preciseSingleShot(std::chrono::milliseconds(m_limits.handlerTimeoutMs), this, [weak, weakCore] {
      auto c = weak.lock();
      auto k = weakCore.lock();
      if (c && k) answer(*k, c, statusOnly(503));
    });
  }
  startDetached(runHandler(core, ctx, m_handler), QStringLiteral("HttpServer request"));
}

}  // namespace brelo::http
