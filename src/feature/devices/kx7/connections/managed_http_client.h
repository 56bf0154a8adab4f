#pragma once
// The HTTP client of one managed endpoint "host:port": its own connection
// pool, the endpoint's persistent cookie jar, an optional fixed basic-auth
// header, connect/send/receive time-outs, an overall deadline and a body
// size cap, redirects under the caller's limits (never from https to http),
// content-type repair and plain-safe text decoding, and HTTPS with
// trust-on-first-use pinning of a self-signed certificate.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QSslError>
#include <QString>

#include <QCoroTask>

#include "common/json_fwd.h"
#include "services/shared_http_service.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace brelo::kx7 {

class PersistentCookieJar;

// How an answer body is decoded.
enum class HttpResponseKind {
  plain,  // UTF-8 with malformed sequences replaced, whatever the charset says
  bytes,  // raw bytes, no text
  json,   // decoded JSON when the answer declares JSON and parses; text otherwise
};

struct ManagedHttpRequestOptions {
  // Sent in this order and letter case.
  HttpRequestHeaders headers;
  std::optional<std::chrono::milliseconds> sendTimeout;     // the client's default when unset
  std::optional<std::chrono::milliseconds> receiveTimeout;  // the client's default when unset
  bool followRedirects = true;
  int maxRedirects = 5;
  HttpResponseKind responseKind = HttpResponseKind::json;
  // The whole request, redirects included, ends by then; unset: the sum of
  // its connect, send and receive time-outs.
  std::optional<std::chrono::milliseconds> deadline;
};

// An answer (any status below 500). `json` is set for the json kind when the
// body was decoded; otherwise `text` (or `bytes`) holds the body.
struct ManagedHttpResponse : HttpResponse {
  std::shared_ptr<const Json> json;
};

// Decides whether a certificate may be trusted without a CA: the pin store
// of the endpoint, given the SHA-256 fingerprint (hex) of the peer.
struct CertificatePinStore {
  std::function<std::optional<QString>()> read;
  std::function<void(const QString& fingerprint)> write;
};

class ManagedHttpClient : public std::enable_shared_from_this<ManagedHttpClient> {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{5000};
  // Request bodies without a Content-Type header of the caller get this one.
  static constexpr const char* kDefaultBodyContentType = "application/x-www-form-urlencoded";
  // Answers are cut off (and the request fails) once their body passes this.
  static constexpr qint64 kDefaultMaxResponseSize = SharedHttpService::kDefaultMaxResponseSize;

  struct Settings {
    QString host;
    int port = 80;
    std::optional<QString> authorizationHeader;  // "Basic ...", fixed for the client's life
    std::chrono::milliseconds connectTimeout = kDefaultTimeout;
    std::chrono::milliseconds sendTimeout = kDefaultTimeout;
    std::chrono::milliseconds receiveTimeout = kDefaultTimeout;
    qint64 maxResponseSize = kDefaultMaxResponseSize;
    CertificatePinStore pins;
  };

  ManagedHttpClient(Settings settings, std::shared_ptr<PersistentCookieJar> jar);
  ~ManagedHttpClient();
  ManagedHttpClient(const ManagedHttpClient&) = delete;
  ManagedHttpClient& operator=(const ManagedHttpClient&) = delete;

  QString key() const;
  const std::optional<QString>& authorizationHeader() const { return m_settings.authorizationHeader; }
  const std::shared_ptr<PersistentCookieJar>& cookieJar() const { return m_jar; }

  // Sends `method` ("GET", "POST", "PATCH", ...) to `url`. Raises HttpError
  // for transport failures, time-outs, too many redirects and statuses of
  // 500 and above (with the answer).
  QCoro::Task<ManagedHttpResponse> request(QString method, QString url, std::optional<QByteArray> body = std::nullopt,
                                           ManagedHttpRequestOptions options = {});

  QCoro::Task<ManagedHttpResponse> get(QString url, ManagedHttpRequestOptions options = {});
  QCoro::Task<ManagedHttpResponse> post(QString url, std::optional<QByteArray> body,
                                        ManagedHttpRequestOptions options = {});

  // SHA-256 of a DER certificate as lower-case hex.
  static QString certificateFingerprint(const QByteArray& der);

  // HTTPS is verified as usual; only when verification fails does the pin
  // decide: a certificate equal to the endpoint's pin is trusted, a
  // self-signed one is pinned on first use, anything else is refused.
  enum class PinDecision { reject, trustPinned, pinNow };
  static PinDecision decidePin(const QList<QSslError::SslError>& errors, const std::optional<QString>& pinned,
                               const QString& fingerprint);

 private:
  void handleSslErrors(QNetworkReply* reply, const QList<QSslError>& errors) const;

  Settings m_settings;
  std::shared_ptr<PersistentCookieJar> m_jar;
  std::shared_ptr<QNetworkAccessManager> m_network;
};

}  // namespace brelo::kx7
