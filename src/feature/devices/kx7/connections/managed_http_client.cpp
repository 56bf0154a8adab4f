#include "feature/devices/kx7/connections/managed_http_client.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

#include <QCoroNetworkReply>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/log_redact.h"
#include "feature/devices/kx7/connections/persistent_cookie_jar.h"
#include "services/http_reply_limits.h"
#include "services/http_reply_outcome.h"
#include "services/http_reply_watch.h"
#include "services/shared_http_service.h"

namespace brelo::kx7 {

namespace managed_http_detail {

using std::chrono::milliseconds;

constexpr const char* kClientLogPrefix = "ManagedHttpClient: ";

// Cookies are added and stored by the client itself (the endpoint's jar is
// shared by successive clients and merged with a caller's own Cookie
// header), so the network manager keeps none.
class DetachedCookieJar : public QNetworkCookieJar {
 public:
  using QNetworkCookieJar::QNetworkCookieJar;
  QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

struct ReplyDeleter {
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

int defaultPort(const QUrl& url) { return url.scheme() == QLatin1String("https") ? 443 : 80; }

bool sameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
         a.port(defaultPort(a)) == b.port(defaultPort(b));
}

bool declaresJson(const HttpResponse& response) {
  return response.header("content-type").toLower().contains("json");
}

// Errors that a pinned self-signed certificate may carry: it has no CA, it
// rarely names the address it is reached by, and devices keep it for years.
bool isPinnableError(QSslError::SslError error) {
  switch (error) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
    case QSslError::HostNameMismatch:
    case QSslError::CertificateExpired:
    case QSslError::CertificateNotYetValid:
      return true;
    default:
      return false;
  }
}

void releaseNetwork(QNetworkAccessManager* network) { network->deleteLater(); }

}  // namespace managed_http_detail

using namespace managed_http_detail;

ManagedHttpClient::ManagedHttpClient(Settings settings, std::shared_ptr<PersistentCookieJar> jar)
    : m_settings(std::move(settings)),
      m_jar(std::move(jar)),
      m_network(new QNetworkAccessManager(), releaseNetwork) {
  m_network->setCookieJar(new DetachedCookieJar(m_network.get()));
  m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ManagedHttpClient::~ManagedHttpClient() = default;

QString ManagedHttpClient::key() const { return m_settings.host + QLatin1Char(':') + QString::number(m_settings.port); }

QString ManagedHttpClient::certificateFingerprint(const QByteArray& der) {
  return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex());
}

ManagedHttpClient::PinDecision ManagedHttpClient::decidePin(const QList<QSslError::SslError>& errors,
                                                            const std::optional<QString>& pinned,
                                                            const QString& fingerprint) {
  if (fingerprint.isEmpty()) return PinDecision::reject;
  if (!std::all_of(errors.begin(), errors.end(), isPinnableError)) return PinDecision::reject;
  if (pinned) return *pinned == fingerprint ? PinDecision::trustPinned : PinDecision::reject;
  // First use: only a certificate that signs itself is taken on trust; a
  // broken chain of a CA-issued certificate is not.
  const bool selfSigned = std::any_of(errors.begin(), errors.end(), [](QSslError::SslError e) {
    return e == QSslError::SelfSignedCertificate || e == QSslError::SelfSignedCertificateInChain;
  });
  return selfSigned ? PinDecision::pinNow : PinDecision::reject;
}

void ManagedHttpClient::handleSslErrors(QNetworkReply* reply, const QList<QSslError>& errors) const {
  QSslCertificate peer = reply->sslConfiguration().peerCertificate();
  if (peer.isNull())
    for (const QSslError& e : errors)
      if (!e.certificate().isNull()) {
        peer = e.certificate();
        break;
      }
  QList<QSslError::SslError> kinds;
  for (const QSslError& e : errors) kinds.append(e.error());
  const QString fingerprint = peer.isNull() ? QString() : certificateFingerprint(peer.toDer());
  const std::optional<QString> pinned = m_settings.pins.read ? m_settings.pins.read() : std::nullopt;
  switch (decidePin(kinds, pinned, fingerprint)) {
    case PinDecision::trustPinned:
      reply->ignoreSslErrors(errors);
      return;
    case PinDecision::pinNow:
      if (m_settings.pins.write) m_settings.pins.write(fingerprint);
      debugLog(QLatin1String(kClientLogPrefix) + QStringLiteral("pinned the self-signed certificate of ") + key() +
               QStringLiteral(" (SHA-256 ") + fingerprint + QStringLiteral(")"));
      reply->ignoreSslErrors(errors);
      return;
    case PinDecision::reject:
      debugLog(QLatin1String(kClientLogPrefix) + QStringLiteral("certificate of ") + key() + QStringLiteral(" refused") +
               (pinned && *pinned != fingerprint ? QStringLiteral(": it differs from the pinned one") : QString()));
      return;
  }
}

QCoro::Task<ManagedHttpResponse> ManagedHttpClient::get(QString url, ManagedHttpRequestOptions options) {
  return request(QStringLiteral("GET"), std::move(url), std::nullopt, std::move(options));
}

QCoro::Task<ManagedHttpResponse> ManagedHttpClient::post(QString url, std::optional<QByteArray> body,
                                                         ManagedHttpRequestOptions options) {
  return request(QStringLiteral("POST"), std::move(url), std::move(body), std::move(options));
}

QCoro::Task<ManagedHttpResponse> ManagedHttpClient::request(QString method, QString url,
                                                            std::optional<QByteArray> body,
                                                            ManagedHttpRequestOptions options) {
  // The client may be dropped by the manager while this runs.
  const std::shared_ptr<ManagedHttpClient> self = shared_from_this();
  // Logins may sit in the path ("/login/admin/secret") as well as the query.
  const QString logUrl = redactPathForLog(url);
  const QUrl origin(url, QUrl::TolerantMode);
  if (!origin.isValid() || origin.host().isEmpty() ||
      (origin.scheme() != QLatin1String("http") && origin.scheme() != QLatin1String("https")))
    throw HttpError(HttpErrorKind::unknown, method, url, QStringLiteral("Invalid HTTP URL: ") + logUrl);

  const milliseconds sendLimit = options.sendTimeout.value_or(m_settings.sendTimeout);
  const milliseconds receiveLimit = options.receiveTimeout.value_or(m_settings.receiveTimeout);
  const milliseconds connectLimit = m_settings.connectTimeout;
  const milliseconds deadlineLength =
      options.deadline.value_or(defaultHttpDeadline(connectLimit, sendLimit, receiveLimit));
  const QDeadlineTimer deadline(deadlineLength, Qt::PreciseTimer);
  const int maxRedirects = std::max(0, options.maxRedirects);

  QUrl current = origin;
  QString currentMethod = method.toUpper();
  std::optional<QByteArray> payload = std::move(body);
  for (int redirects = 0;; ++redirects) {
    // Hosts that are this machine are refused on every hop, as by the shared service.
    const QString hopUrl = redirects == 0 ? url : current.toString();
    if (co_await SharedHttpService::refusesHost(hopUrl))
      throw HttpError(HttpErrorKind::connectionError, method, url,
                      SharedHttpService::unusableHostMessage(currentMethod, redactUrlForLog(hopUrl)));
    // Credentials of this endpoint, and those the caller wrote, stay with
    // its origin when a redirect leads elsewhere.
    const bool atOrigin = sameOrigin(current, origin);
    QNetworkRequest req(current);
    QByteArray callerCookie;
    bool hasContentType = false;
    for (const auto& [name, value] : options.headers) {
      const QByteArray rawName = name.toLatin1();
      if (rawName.compare("Content-Length", Qt::CaseInsensitive) == 0) continue;
      const bool isContentType = rawName.compare("Content-Type", Qt::CaseInsensitive) == 0;
      if (isContentType && !payload) continue;
      if (!atOrigin && isSecretHeaderName(rawName)) continue;
      if (rawName.compare("Cookie", Qt::CaseInsensitive) == 0) {
        callerCookie = value.toUtf8();
        continue;
      }
      hasContentType = hasContentType || isContentType;
      req.setRawHeader(rawName, value.toUtf8());
    }
    if (payload && !hasContentType) req.setRawHeader("Content-Type", kDefaultBodyContentType);

    // The cookie interceptor: the jar's cookies join the caller's own.
    QByteArrayList cookieParts;
    if (!callerCookie.isEmpty()) cookieParts.append(callerCookie);
    if (m_jar)
      for (const QNetworkCookie& c : m_jar->cookiesForUrl(current)) cookieParts.append(c.toRawForm(QNetworkCookie::NameAndValueOnly));
    if (!cookieParts.isEmpty()) req.setRawHeader("Cookie", cookieParts.join("; "));

    // The basic-auth interceptor.
    if (m_settings.authorizationHeader && atOrigin) req.setRawHeader("Authorization", m_settings.authorizationHeader->toUtf8());

    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // HTTP/2 would lower-case header names; devices expect them as written.
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Qt's own inactivity timer only as a backstop behind the phase timers.
    req.setTransferTimeout(static_cast<int>(2 * std::max({connectLimit, sendLimit, receiveLimit}).count() + 1000));

    QNetworkReply* raw = nullptr;
    const QByteArray verb = currentMethod.toLatin1();
    if (verb == "GET" && !payload)
      raw = m_network->get(req);
    else if (verb == "HEAD")
      raw = m_network->head(req);
    else if (verb == "POST")
      raw = m_network->post(req, payload.value_or(QByteArray()));
    else if (verb == "PUT")
      raw = m_network->put(req, payload.value_or(QByteArray()));
    else if (payload)
      raw = m_network->sendCustomRequest(req, verb, *payload);
    else
      raw = m_network->sendCustomRequest(req, verb);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(raw);
    QObject::connect(raw, &QNetworkReply::sslErrors, raw,
                     [this, raw](const QList<QSslError>& errors) { handleSslErrors(raw, errors); });
    HttpReplyClock clock;  // one timer for all of the reply's limits
    HttpReplyWatch watch(raw, connectLimit, sendLimit, receiveLimit, &clock);
    HttpReplyLimits limits(raw, m_settings.maxResponseSize, deadline, deadlineLength, &clock);
    co_await raw;

    if (watch.fired()) throw HttpError(watch.phase(), method, url, watch.message());
    QByteArray body = limits.takeBody();
    if (limits.fired()) throw HttpError(limits.kind(), method, url, limits.message());

    const QNetworkReply::NetworkError error = raw->error();
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const HttpReplyOutcome outcome = classifyHttpReply(error, status);
    if (outcome == HttpReplyOutcome::failed || outcome == HttpReplyOutcome::noStatus) {
      QString errorText = raw->errorString();
      errorText.replace(url, logUrl);
      errorText.replace(current.toString(), redactPathForLog(current.toString()));
      if (outcome == HttpReplyOutcome::noStatus)
        throw HttpError(HttpErrorKind::badResponse, method, url, QStringLiteral("The answer has no status"));
      throw HttpError(httpErrorKindOf(error), method, url, errorText);
    }

    // Cookies of every answer are kept, redirects included.
    if (m_jar) {
      const auto cookies = raw->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
      if (!cookies.isEmpty()) m_jar->setCookiesFromUrl(cookies, current);
    }

    ManagedHttpResponse response;
    static_cast<HttpResponse&>(response) = SharedHttpService::readResponse(raw, options.responseKind == HttpResponseKind::bytes, std::move(body));
    if (options.responseKind == HttpResponseKind::plain) {
      // Plain-safe: UTF-8 whatever charset the device declared.
      response.text = QString::fromUtf8(response.bytes);
    } else if (options.responseKind == HttpResponseKind::json && declaresJson(response) &&
               !response.text.trimmed().isEmpty()) {
      try {
        response.json = std::make_shared<const Json>(jsonParseStrict(response.text.toStdString()));
      } catch (const std::exception&) {
        // Left as text: the caller reports what it got.
      }
    }

    const bool isRedirect = (status >= 301 && status <= 303) || status == 307 || status == 308;
    const QByteArray location = response.header("Location");
    if (options.followRedirects && isRedirect && !location.isEmpty()) {
      const QUrl target = current.resolved(QUrl(QString::fromUtf8(location), QUrl::TolerantMode));
      const bool httpTarget = target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https");
      // From https to http is not followed (the redirect itself is the
      // answer): cookies and credentials would travel in the clear.
      const bool downgrade = current.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https");
      if (target.isValid() && httpTarget && !downgrade) {
        if (redirects >= maxRedirects)
          throw HttpError(HttpErrorKind::redirectError, method, url,
                          QStringLiteral("More than %1 redirects").arg(maxRedirects), std::move(response));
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
                    QStringLiteral("The request returned an invalid status code of %1").arg(status), std::move(response));
  }
}

}  // namespace brelo::kx7
