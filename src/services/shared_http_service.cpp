#include "services/shared_http_service.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <QCoroNetworkReply>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/link_notes.h"
#include "common/log_redact.h"
#include "common/socket_support.h"
#include "data/device_item.h"
#include "services/http_reply_limits.h"
#include "services/http_reply_outcome.h"
#include "services/http_reply_watch.h"

namespace brelo {

namespace http_detail {

using std::chrono::milliseconds;

// The error text of a request its caller cancelled.
constexpr char kCancelledMessage[] = "The request was cancelled";

// Drivers handle their session cookies themselves; the client neither keeps
// nor sends cookies of its own, so one device's cookie never rides along to
// another request unasked.
class NoCookieJar : public QNetworkCookieJar {
 public:
  using QNetworkCookieJar::QNetworkCookieJar;
  QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// The shared client: every request created on it, also by callers that use
// the client directly, gets the base options.
class SharedHttpClient : public QNetworkAccessManager {
 public:
  SharedHttpClient(bool closing, milliseconds timeout) : m_closing(closing), m_timeout(timeout) {
    setCookieJar(new NoCookieJar(this));
    setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  }

 protected:
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& original, QIODevice* outgoingData) override {
    QNetworkRequest req(original);
    if (!req.hasRawHeader("User-Agent")) req.setRawHeader("User-Agent", SharedHttpService::userAgent());
    if (m_closing && !req.hasRawHeader("Connection")) req.setRawHeader("Connection", "close");
    // Qt's default limit is 50; a caller's own other limit is kept.
    if (req.maximumRedirectsAllowed() == QNetworkRequest().maximumRedirectsAllowed())
      req.setMaximumRedirectsAllowed(SharedHttpService::kMaxRedirects);
    // HTTP/2 would lower-case header names; devices expect them as written.
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (req.transferTimeout() == 0) req.setTransferTimeout(static_cast<int>(m_timeout.count()));
    return QNetworkAccessManager::createRequest(op, req, outgoingData);
  }

 private:
  bool m_closing;
  milliseconds m_timeout;
};

struct ServiceState {
  std::shared_ptr<SharedHttpClient> client;
  // Off at start: the first pause switches to closing mode for the rest of
  // the run, so a backgrounded application holds no device sockets open.
  bool persistent = false;
  bool closing = false;
  milliseconds timeout = SharedHttpService::kDefaultTimeout;
  qint64 maxResponseSize = SharedHttpService::kDefaultMaxResponseSize;
};

ServiceState& state() {
  static ServiceState s;
  return s;
}

// A dropped client lives on until the requests running on it have finished
// (each holds a reference); after the application object is gone (process
// exit) it is left alone.
void releaseClient(SharedHttpClient* client) {
  if (QCoreApplication::instance()) client->deleteLater();
}

std::shared_ptr<SharedHttpClient> sharedClient() {
  ServiceState& s = state();
  if (!s.client) s.client = std::shared_ptr<SharedHttpClient>(new SharedHttpClient(s.closing, s.timeout), releaseClient);
  return s.client;
}

struct ReplyDeleter {
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

bool hasSecretHeader(const HttpRequestHeaders& headers) {
  return std::any_of(headers.begin(), headers.end(), [](const auto& h) { return isSecretHeaderName(h.first.toLatin1()); });
}

bool isHttpSpace(char c) {
  // What \s matches in a header (Latin-1): the ASCII blanks, NEL and NBSP.
  const auto u = static_cast<unsigned char>(c);
  return c == ' ' || (c >= '\t' && c <= '\r') || u == 0x85 || u == 0xa0;
}

// The name of the first `charset = "name"` parameter (the key without case,
// quotes optional), empty when there is none.
QByteArray charsetOf(const QByteArray& contentType) {
  const bool upper = std::any_of(contentType.begin(), contentType.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  // Lower-casing ASCII keeps every position, so the name is cut from the original.
  const QByteArray folded = upper ? contentType.toLower() : contentType;
  const qsizetype size = folded.size();
  for (qsizetype at = folded.indexOf("charset"); at >= 0; at = folded.indexOf("charset", at + 1)) {
    qsizetype i = at + 7;
    while (i < size && isHttpSpace(folded[i])) ++i;
    if (i >= size || folded[i] != '=') continue;
    ++i;
    while (i < size && isHttpSpace(folded[i])) ++i;
    if (i < size && folded[i] == '"') ++i;
    const qsizetype start = i;
    while (i < size && !isHttpSpace(folded[i]) && folded[i] != '"' && folded[i] != ';') ++i;
    if (i > start) return contentType.mid(start, i - start);
  }
  return {};
}

QString decodeText(const QByteArray& bytes, const QByteArray& contentType) {
  const QByteArray name = charsetOf(contentType);
  if (!name.isEmpty()) {
    // The common name skips the decoder's lookup by name (same decoder).
    const bool utf8 = name.compare("utf-8", Qt::CaseInsensitive) == 0;
    QStringDecoder decoder = utf8 ? QStringDecoder(QStringConverter::Utf8) : QStringDecoder(name.constData());
    if (decoder.isValid()) return decoder.decode(bytes);
  }
  // No or unknown charset: UTF-8, malformed sequences replaced.
  return QString::fromUtf8(bytes);
}

void logFailure(const QString& logName, const QString& method, bool withUrl, const QString& logUrl,
                const HttpError& error) {
  const QString urlNote = withUrl ? QStringLiteral(" (") + logUrl + QStringLiteral(")") : QString();
  debugLog(QStringLiteral("SharedHttpService.") + logName + QStringLiteral(" ") + method +
           (withUrl ? QStringLiteral(" ") + logUrl : QString()) + QStringLiteral(" failed: ") + error.message());
  if (const auto& r = error.response()) {
    const QString data = r->isBytes ? bodySizeForLog(r->bytes.size()) : clipForLog(r->text);
    debugLog(QStringLiteral("Response data: ") + data + urlNote);
    debugLog(QStringLiteral("Response headers: ") + redactHeadersForLog(r->headers) + urlNote);
  }
}

}  // namespace http_detail

using namespace http_detail;

// ---- HttpResponse, HttpError, HttpBody ----

QByteArray HttpResponse::header(const QByteArray& name) const {
  for (const auto& [n, v] : headers)
    if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
  return {};
}

bool HttpResponse::hasHeader(const QByteArray& name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QString httpErrorKindName(HttpErrorKind kind) {
  switch (kind) {
    case HttpErrorKind::connectionTimeout: return QStringLiteral("connection timeout");
    case HttpErrorKind::sendTimeout: return QStringLiteral("send timeout");
    case HttpErrorKind::receiveTimeout: return QStringLiteral("receive timeout");
    case HttpErrorKind::badResponse: return QStringLiteral("bad response");
    case HttpErrorKind::connectionError: return QStringLiteral("connection error");
    case HttpErrorKind::redirectError: return QStringLiteral("redirect error");
    case HttpErrorKind::responseTooLarge: return QStringLiteral("response too large");
    case HttpErrorKind::requestTimeout: return QStringLiteral("request timeout");
    case HttpErrorKind::unknown: break;
  }
  return QStringLiteral("unknown");
}

HttpError::HttpError(HttpErrorKind kind, QString method, QString url, QString message,
                     std::optional<HttpResponse> response)
    : std::runtime_error((QStringLiteral("HttpError [") + httpErrorKindName(kind) + QStringLiteral("]: ") + message)
                             .toStdString()),
      m_kind(kind),
      m_method(std::move(method)),
      m_url(std::move(url)),
      m_message(std::move(message)),
      m_response(std::move(response)) {}

HttpBody::HttpBody(const Json& map) : m_map(std::make_unique<Json>(map)) {}
HttpBody::HttpBody(const HttpBody& o) : m_bytes(o.m_bytes), m_map(o.m_map ? std::make_unique<Json>(*o.m_map) : nullptr) {}
HttpBody& HttpBody::operator=(const HttpBody& o) {
  if (this != &o) {
    m_bytes = o.m_bytes;
    m_map = o.m_map ? std::make_unique<Json>(*o.m_map) : nullptr;
  }
  return *this;
}
HttpBody::~HttpBody() = default;

QByteArray HttpBody::encode(const QString& contentType) const {
  if (!m_map) return m_bytes;
  if (contentType.contains(QLatin1String("application/x-www-form-urlencoded"), Qt::CaseInsensitive) &&
      m_map->is_object()) {
    QByteArray out;
    for (const auto& [key, value] : m_map->items()) {
      if (!out.isEmpty()) out += '&';
      out += QUrl::toPercentEncoding(QString::fromStdString(key)) + '=' +
             QUrl::toPercentEncoding(jsonValueText(value));
    }
    return out;
  }
  return QByteArray::fromStdString(jsonEncodeUtf8(*m_map));
}

// ---- the service ----

QByteArray SharedHttpService::userAgent() { return QByteArrayLiteral("Qt/" QT_VERSION_STR " (QtNetwork)"); }

void SharedHttpService::setBaseTimeout(std::chrono::milliseconds timeout) {
  state().timeout = timeout;
  state().client.reset();
}

std::chrono::milliseconds SharedHttpService::baseTimeout() { return state().timeout; }

std::chrono::milliseconds SharedHttpService::longestRequest() {
  const milliseconds base = state().timeout;
  return defaultHttpDeadline(base, base, base);
}

void SharedHttpService::setMaxResponseSize(qint64 bytes) { state().maxResponseSize = bytes; }
qint64 SharedHttpService::maxResponseSize() { return state().maxResponseSize; }

std::shared_ptr<QNetworkAccessManager> SharedHttpService::client() { return sharedClient(); }

HttpOptions SharedHttpService::createOptions(std::optional<QString> contentType,
                                             std::optional<HttpRequestHeaders> headers,
                                             std::optional<std::chrono::milliseconds> receiveTimeout,
                                             std::optional<std::chrono::milliseconds> sendTimeout) {
  HttpOptions o;
  o.contentType = std::move(contentType);
  o.headers = std::move(headers);
  o.receiveTimeout = receiveTimeout;
  o.sendTimeout = sendTimeout;
  return o;
}

namespace {

// What a transport error says about the device, for the advice the user reads.
net::LinkFailure httpLinkFailureOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
      return net::LinkFailure::refused;
    case QNetworkReply::RemoteHostClosedError:
      return net::LinkFailure::silent;
    case QNetworkReply::TimeoutError:
      return net::LinkFailure::noAnswer;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
      return net::LinkFailure::noRoute;
    default:
      return net::LinkFailure::none;
  }
}

// True when the host part of the URL as written (QUrl drops white space from
// it) holds white space.
bool rawHostHasSpace(const QString& url) {
  const qsizetype start = url.indexOf(QLatin1String("://"));
  if (start < 0) return false;
  qsizetype end = start + 3;
  while (end < url.size() && url[end] != QLatin1Char('/') && url[end] != QLatin1Char('?') && url[end] != QLatin1Char('#'))
    ++end;
  const QStringView authority = QStringView(url).mid(start + 3, end - start - 3);
  const QStringView host = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
  return std::any_of(host.begin(), host.end(), [](QChar c) { return c.isSpace(); });
}

// Four groups of one to three ASCII digits without leading zeros, the usual
// device address. Such a host is refused exactly when a group passes 255 or
// all are zero, and is otherwise a usable address: no general check needed.
// Anything else (leading zeros read as octal, other digits): std::nullopt.
std::optional<bool> asciiQuadRefused(const QString& host) {
  int groups = 0;
  int digits = 0;
  int value = 0;
  bool allZero = true;
  bool over = false;
  for (const QChar c : host) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      if (++digits > 3 || (digits > 1 && value == 0)) return std::nullopt;
      value = value * 10 + (c.unicode() - '0');
      continue;
    }
    if (c != QLatin1Char('.') || digits == 0 || ++groups > 3) return std::nullopt;
    over = over || value > 255;
    allZero = allZero && value == 0;
    digits = 0;
    value = 0;
  }
  if (groups != 3 || digits == 0) return std::nullopt;
  over = over || value > 255;
  allZero = allZero && value == 0;
  return over || allZero;
}

}  // namespace

namespace http_detail {

// What the host check makes of a URL: refused, an address that may be used,
// a name that must be resolved first, or no host to check.
enum class HostVerdict { refused, address, name, none };

HostVerdict checkHost(const QUrl& parsed, const QString& url) {
  if (!parsed.isValid()) return HostVerdict::none;
  const QString host = parsed.host();
  if (host.isEmpty()) return HostVerdict::none;
  if (host == QLatin1String(kDemoAddress)) return HostVerdict::refused;
  if (rawHostHasSpace(url)) return HostVerdict::refused;
  if (const std::optional<bool> quad = asciiQuadRefused(host))
    return *quad ? HostVerdict::refused : HostVerdict::address;
  // QUrl has folded the any-address spellings ("0", "0x0", "[::]") by now.
  if (net::isUnroutableHostText(host)) return HostVerdict::refused;
  static const QRegularExpression quad(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
  if (quad.match(host).hasMatch()) {
    bool allZero = true;
    for (const QString& group : host.split(QLatin1Char('.'))) {
      const int value = group.toInt();
      if (value > 255) return HostVerdict::refused;
      if (value != 0) allZero = false;
    }
    // The no-address marker: on Linux a connect to 0.0.0.0 reaches this machine.
    if (allZero) return HostVerdict::refused;
  }
  QString literal = host;
  if (literal.startsWith(QLatin1Char('[')) && literal.endsWith(QLatin1Char(']'))) literal = literal.mid(1, literal.size() - 2);
  // An address that passed isUnroutableHostText is one a connect may use.
  return QHostAddress().setAddress(literal) ? HostVerdict::address : HostVerdict::name;
}

// refusesHost over a URL already parsed (tolerantly) from `url`.
QCoro::Task<bool> refusesParsedHost(QUrl parsed, QString url) {
  const HostVerdict verdict = checkHost(parsed, url);
  if (verdict != HostVerdict::name) co_return verdict == HostVerdict::refused;
  const QString host = parsed.host();
  const std::chrono::milliseconds timeout = state().timeout;
  co_return co_await net::resolvesToUnroutable(host, timeout);
}

}  // namespace http_detail

bool SharedHttpService::isUnusableHost(const QString& url) {
  return checkHost(QUrl(url, QUrl::TolerantMode), url) == HostVerdict::refused;
}

QCoro::Task<bool> SharedHttpService::refusesHost(QString url) {
  const QUrl parsed(url, QUrl::TolerantMode);
  co_return co_await refusesParsedHost(parsed, url);
}

QString SharedHttpService::unusableHostMessage(const QString& method, const QString& logUrl) {
  return QStringLiteral("Skipped ") + method + QStringLiteral(" request: host is clearly unusable for networking (") +
         logUrl + QStringLiteral(")");
}

QString SharedHttpService::sanitizeContentType(const QString& value) {
  static const QRegularExpression emptyCharset(QStringLiteral("charset=\\s*(?=;|$)"));
  // Only an empty value (blanks up to a ';' or the end) needs the repair.
  bool empty = false;
  for (qsizetype at = value.indexOf(QLatin1String("charset=")); at >= 0 && !empty;
       at = value.indexOf(QLatin1String("charset="), at + 1)) {
    qsizetype i = at + 8;
    while (i < value.size() && value[i].isSpace()) ++i;
    empty = i == value.size() || value[i] == QLatin1Char(';');
  }
  if (!empty) return value;
  QString out = value;
  out.replace(emptyCharset, QStringLiteral("charset=utf-8"));
  return out;
}

void SharedHttpService::sanitizeHeaders(HttpHeaderList& headers) {
  for (auto& [name, value] : headers) {
    if (name.compare("content-type", Qt::CaseInsensitive) != 0) continue;
    const QString repaired = sanitizeContentType(QString::fromLatin1(value));
    if (repaired != QString::fromLatin1(value)) value = repaired.toLatin1();
    return;
  }
}

HttpResponse SharedHttpService::readResponse(QNetworkReply* reply, bool bytes) {
  return readResponse(reply, bytes, reply->readAll());
}

HttpResponse SharedHttpService::readResponse(QNetworkReply* reply, bool bytes, QByteArray body) {
  HttpResponse r;
  r.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  r.statusMessage = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  r.url = reply->url();
  r.headers = reply->rawHeaderPairs();
  sanitizeHeaders(r.headers);
  r.bytes = std::move(body);
  r.isBytes = bytes;
  if (!bytes) r.text = decodeText(r.bytes, r.header("content-type"));
  return r;
}

QCoro::Task<HttpResponse> SharedHttpService::get(QString url, std::optional<HttpOptions> options) {
  return send(QStringLiteral("GET"), std::move(url), std::nullopt, std::move(options), QStringLiteral("get"));
}

QCoro::Task<HttpResponse> SharedHttpService::post(QString url, HttpBody data, std::optional<HttpOptions> options) {
  return send(QStringLiteral("POST"), std::move(url), std::move(data), std::move(options), QStringLiteral("post"));
}

QCoro::Task<HttpResponse> SharedHttpService::getBinary(QString url, std::optional<HttpOptions> options) {
  HttpOptions o = options.value_or(HttpOptions{});
  o.bytes = true;
  return send(QStringLiteral("GET"), std::move(url), std::nullopt, std::move(o), QStringLiteral("getBinary"));
}

QCoro::Task<HttpResponse> SharedHttpService::send(QString method, QString url, std::optional<HttpBody> body,
                                                  std::optional<HttpOptions> options, QString logName) {
  const HttpOptions opts = options.value_or(HttpOptions{});
  // The redacted URL only for the log of a failure: a request that works
  // does not pay for the redaction.
  const auto logUrl = [&opts, &url] { return opts.withCredentials ? redactUrlQueryForLog(url) : redactUrlForLog(url); };
  // The URL is parsed once: for the host check and for the request.
  const QUrl parsedUrl(url, QUrl::TolerantMode);
  if (co_await refusesParsedHost(parsedUrl, url)) {
    const QString message = unusableHostMessage(method, logUrl());
    debugLog(message);
    throw HttpError(HttpErrorKind::connectionError, method, url, message);
  }

  const QString logMethod = opts.bytes ? method + QStringLiteral(" (bytes)") : method;
  const bool logWithUrl = logName == QLatin1String("get");
  try {
    auto client = sharedClient();
    QUrl current = parsedUrl;
    QString currentMethod = method;
    QString contentType = opts.contentType.value_or(QString());
    if (contentType.isEmpty() && body) contentType = QString::fromLatin1(kJsonContentType);
    std::optional<QByteArray> payload;
    if (body) payload = body->encode(contentType);

    const bool credentials = opts.withCredentials || !current.userInfo().isEmpty() ||
                             (opts.headers && hasSecretHeader(*opts.headers));
    const milliseconds connectLimit = opts.connectTimeout.value_or(state().timeout);
    const milliseconds sendLimit = opts.sendTimeout.value_or(state().timeout);
    const milliseconds receiveLimit = opts.receiveTimeout.value_or(state().timeout);
    const milliseconds deadlineLength = opts.deadline.value_or(defaultHttpDeadline(connectLimit, sendLimit, receiveLimit));
    const QDeadlineTimer deadline(deadlineLength, Qt::PreciseTimer);
    const qint64 maxBody = state().maxResponseSize;

    // Redirects are followed here rather than by Qt, so that the limit, the
    // same-origin rule for credentials and the refusal of unusable hosts
    // apply to every hop.
    for (int redirects = 0;; ++redirects) {
      QNetworkRequest req(current);
      if (opts.headers) {
        for (const auto& [name, value] : *opts.headers) {
          // The length is computed from the body actually sent.
          if (name.compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) == 0) continue;
          if (!payload && name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0) continue;
          req.setRawHeader(name.toLatin1(), value.toUtf8());
        }
      }
      if (!contentType.isEmpty() && (payload || redirects == 0)) req.setRawHeader("Content-Type", contentType.toUtf8());
      req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
      // Qt's own inactivity timer only as a backstop behind the phase timers.
      req.setTransferTimeout(static_cast<int>(2 * std::max({connectLimit, sendLimit, receiveLimit}).count() + 1000));

      if (opts.cancel && opts.cancel->isCancelled())
        throw HttpError(HttpErrorKind::connectionError, method, url, QString::fromLatin1(kCancelledMessage));
      QNetworkReply* raw = nullptr;
      if (currentMethod == QLatin1String("GET"))
        raw = client->get(req);
      else if (currentMethod == QLatin1String("POST"))
        raw = client->post(req, payload.value_or(QByteArray()));
      else
        raw = client->sendCustomRequest(req, currentMethod.toLatin1(), payload.value_or(QByteArray()));
      std::unique_ptr<QNetworkReply, ReplyDeleter> reply(raw);
      // One timer for the phase time-outs, the deadline and the buffer poll.
      HttpReplyClock clock;
      HttpReplyWatch watch(raw, connectLimit, sendLimit, receiveLimit, &clock);
      bool cancelled = false;
      QMetaObject::Connection onCancel;
      if (opts.cancel)
        onCancel = QObject::connect(opts.cancel.data(), &CancelToken::cancelled, raw, [raw, &cancelled] {
          cancelled = true;
          raw->abort();
        });
      HttpReplyLimits limits(raw, maxBody, deadline, deadlineLength, &clock);
      // A request written is a connection the host accepted: a wait that
      // words its progress reads it.
      QObject::connect(raw, &QNetworkReply::requestSent, raw, [host = current.host(), told = false]() mutable {
        if (told) return;
        told = true;
        net::LinkEvents::noteOpened(host);
      });
      co_await raw;
      QObject::disconnect(onCancel);

      if (cancelled) throw HttpError(HttpErrorKind::connectionError, method, url, QString::fromLatin1(kCancelledMessage));
      // A device that sent its head and then stopped did answer: it is not
      // one that never spoke.
      const bool headIn = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
      if (watch.fired()) {
        net::LinkNotes::note(current.host(), watch.phase() == HttpErrorKind::connectionTimeout ? net::LinkFailure::noAnswer
                                             : headIn                                          ? net::LinkFailure::stalled
                                                                                               : net::LinkFailure::silent);
        throw HttpError(watch.phase(), method, url, watch.message());
      }
      QByteArray body = limits.takeBody();
      if (limits.fired()) {
        if (limits.kind() == HttpErrorKind::requestTimeout && headIn)
          net::LinkNotes::note(current.host(), net::LinkFailure::stalled);
        throw HttpError(limits.kind(), method, url, limits.message());
      }

      const QNetworkReply::NetworkError error = raw->error();
      const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      const HttpReplyOutcome outcome = classifyHttpReply(error, status);
      if (outcome == HttpReplyOutcome::failed || outcome == HttpReplyOutcome::noStatus) {
        QString errorText = raw->errorString();
        errorText.replace(url, logUrl());
        errorText.replace(current.toString(), redactUrlForLog(current.toString()));
        if (outcome == HttpReplyOutcome::noStatus) {
          throw HttpError(HttpErrorKind::badResponse, method, url, QStringLiteral("The answer has no status"),
                          readResponse(raw, opts.bytes, std::move(body)));
        }
        net::LinkNotes::note(current.host(), httpLinkFailureOf(error));
        throw HttpError(httpErrorKindOf(error), method, url, errorText);
      }

      HttpResponse response = readResponse(raw, opts.bytes, std::move(body));
      const bool isRedirect = (status >= 301 && status <= 303) || status == 307 || status == 308;
      const QByteArray location = response.header("Location");
      if (opts.followRedirects && isRedirect && !location.isEmpty()) {
        const QUrl target = current.resolved(QUrl(QString::fromUtf8(location), QUrl::TolerantMode));
        const int defaultPort = current.scheme() == QLatin1String("https") ? 443 : 80;
        const bool sameOrigin = target.scheme() == current.scheme() && target.host() == current.host() &&
                                target.port(defaultPort) == current.port(defaultPort);
        const bool downgrade = current.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https");
        const bool httpTarget = target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https");
        // Not followed (the redirect itself is the answer): credentials
        // leaving their origin, https to http, or a target that is not HTTP.
        if (!(credentials && !sameOrigin) && !downgrade && httpTarget && target.isValid()) {
          if (redirects >= kMaxRedirects)
            throw HttpError(HttpErrorKind::redirectError, method, url,
                            QStringLiteral("More than %1 redirects").arg(kMaxRedirects), std::move(response));
          const QString targetText = target.toString();
          if (co_await refusesHost(targetText))
            throw HttpError(HttpErrorKind::connectionError, method, url,
                            QStringLiteral("Redirect to a host that is clearly unusable for networking (") +
                                redactUrlForLog(target.toString()) + QLatin1Char(')'));
          if (status == 303 || ((status == 301 || status == 302) && currentMethod == QLatin1String("POST"))) {
            currentMethod = QStringLiteral("GET");
            payload.reset();
          }
          current = target;
          continue;
        }
      }
      if (outcome == HttpReplyOutcome::answer) co_return response;
      throw HttpError(HttpErrorKind::badResponse, method, url,
                      QStringLiteral("The request returned an invalid status code of %1").arg(status),
                      std::move(response));
    }
  } catch (const HttpError& e) {
    logFailure(logName, logMethod, logWithUrl, logUrl(), e);
    throw;
  }
}

// ---- connection modes ----

void SharedHttpService::enablePersistentConnections() {
  ServiceState& s = state();
  s.persistent = true;
  s.closing = false;
  s.client.reset();
  debugLog(QStringLiteral("SharedHttpService: persistent connections enabled"));
}

void SharedHttpService::disablePersistentConnections() {
  ServiceState& s = state();
  s.persistent = false;
  s.closing = true;
  s.client.reset();
  debugLog(QStringLiteral("SharedHttpService: persistent connections disabled"));
}

bool SharedHttpService::persistentConnections() { return state().persistent; }
bool SharedHttpService::closingMode() { return state().closing; }

void SharedHttpService::onAppPaused() {
  if (state().persistent) return;
  disablePersistentConnections();
  debugLog(QStringLiteral("SharedHttpService: app paused, connections will be closed after each request"));
}

void SharedHttpService::onAppResumed() {
  if (!state().persistent) return;
  enablePersistentConnections();
  debugLog(QStringLiteral("SharedHttpService: app resumed, persistent connections enabled"));
}

namespace http_detail {
void closeClientNow() {
  ServiceState& s = state();
  if (!s.client) return;
  try {
    s.client->clearConnectionCache();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("SharedHttpService: error while closing connections: ") + QString::fromUtf8(e.what()));
  }
  s.client.reset();
  debugLog(QStringLiteral("SharedHttpService: all connections closed, instance reset"));
}
}  // namespace http_detail

QCoro::Task<void> SharedHttpService::closeConnections() {
  closeClientNow();
  co_return;
}

void SharedHttpService::onAppDisposed() {
  closeClientNow();
  disablePersistentConnections();
  debugLog(QStringLiteral("SharedHttpService: app disposed, all connections closed"));
}

}  // namespace brelo
