#pragma once
// The one HTTP client through which drivers, the generic login and the form
// logins talk to devices. A static service: one shared QNetworkAccessManager
// with fixed base options, refusal of addresses that can never be reached,
// logging of failed requests, repair of a malformed charset in answers, and a
// closing mode for when the application is in the background.
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include "common/json_fwd.h"
#include "common/async/cancel_token.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace brelo {

using HttpHeaderList = QList<QPair<QByteArray, QByteArray>>;

// An answer of a device: any status below 500.
struct HttpResponse {
  int statusCode = 0;
  QString statusMessage;
  QUrl url;                // the URL that answered (after redirects)
  HttpHeaderList headers;  // as received, content type repaired
  QByteArray bytes;        // the raw body
  QString text;            // the body decoded with the content type's charset (empty for bytes requests)
  bool isBytes = false;

  // First value of a header, names compared without case; empty when absent.
  QByteArray header(const QByteArray& name) const;
  bool hasHeader(const QByteArray& name) const;
};

enum class HttpErrorKind {
  connectionTimeout,
  sendTimeout,
  receiveTimeout,
  badResponse,  // a status of 500 or more, or an answer without a status
  connectionError,
  redirectError,  // more than the allowed redirects
  responseTooLarge,  // the body passed the size cap while streaming in
  requestTimeout,    // the overall deadline of the request passed
  unknown,
};

QString httpErrorKindName(HttpErrorKind kind);

// The service's request error. Carries the answer for badResponse.
class HttpError : public std::runtime_error {
 public:
  HttpError(HttpErrorKind kind, QString method, QString url, QString message,
            std::optional<HttpResponse> response = std::nullopt);
  HttpErrorKind kind() const { return m_kind; }
  const QString& method() const { return m_method; }
  const QString& url() const { return m_url; }
  const QString& message() const { return m_message; }
  const std::optional<HttpResponse>& response() const { return m_response; }

 private:
  HttpErrorKind m_kind;
  QString m_method;
  QString m_url;
  QString m_message;
  std::optional<HttpResponse> m_response;
};

// Extra request headers in the order and letter case the caller wrote them.
using HttpRequestHeaders = QList<QPair<QString, QString>>;

struct HttpOptions {
  std::optional<QString> contentType;
  std::optional<HttpRequestHeaders> headers;
  std::optional<std::chrono::milliseconds> receiveTimeout;
  std::optional<std::chrono::milliseconds> sendTimeout;
  // Unset: the base timeout.
  std::optional<std::chrono::milliseconds> connectTimeout;
  // Answer body as raw bytes (no text decoding).
  bool bytes = false;
  // The body carries credentials: redirects are followed within the same
  // origin only (requests with a Cookie or Authorization header, or a user in
  // the URL, are treated so anyway). Its URL is logged without the query.
  bool withCredentials = false;
  // False: a redirect answer is returned as it is (logins that read the 302).
  bool followRedirects = true;
  // When it is cancelled the request is aborted and fails with a connection
  // error; a cancelled token sends nothing.
  QPointer<CancelToken> cancel;
  // The whole request, redirects included, ends by then; unset: the sum of
  // its connect, send and receive time-outs.
  std::optional<std::chrono::milliseconds> deadline;
};

// A request body: text, raw bytes or a map (form-encoded for a form content
// type, JSON otherwise).
class HttpBody {
 public:
  HttpBody() = default;
  HttpBody(const char* text) : m_bytes(QByteArray(text)) {}
  HttpBody(const QString& text) : m_bytes(text.toUtf8()) {}
  HttpBody(const QByteArray& bytes) : m_bytes(bytes) {}
  HttpBody(const Json& map);
  HttpBody(const HttpBody&);
  HttpBody& operator=(const HttpBody&);
  ~HttpBody();

  // The bytes sent for the given content type.
  QByteArray encode(const QString& contentType) const;
  bool isMap() const { return m_map != nullptr; }

 private:
  QByteArray m_bytes;
  std::unique_ptr<Json> m_map;
};

class SharedHttpService {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{5000};
  static constexpr int kMaxRedirects = 3;
  static constexpr const char* kJsonContentType = "application/json";
  // Answers are cut off (and the request fails) once their body passes this.
  static constexpr qint64 kDefaultMaxResponseSize = 16 * 1024 * 1024;

  SharedHttpService() = delete;

  // The shared client; built with the base options when there is none.
  // Requests sent on it directly get the base options (pass the reply to
  // readResponse() for the content-type repair) but no host refusal and no
  // error logging.
  // Hold the returned reference while a request runs on it.
  static std::shared_ptr<QNetworkAccessManager> client();

  static QCoro::Task<HttpResponse> get(QString url, std::optional<HttpOptions> options = std::nullopt);
  static QCoro::Task<HttpResponse> post(QString url, HttpBody data, std::optional<HttpOptions> options = std::nullopt);
  static QCoro::Task<HttpResponse> getBinary(QString url, std::optional<HttpOptions> options = std::nullopt);

  static HttpOptions createOptions(std::optional<QString> contentType = std::nullopt,
                                   std::optional<HttpRequestHeaders> headers = std::nullopt,
                                   std::optional<std::chrono::milliseconds> receiveTimeout = std::nullopt,
                                   std::optional<std::chrono::milliseconds> sendTimeout = std::nullopt);

  static void enablePersistentConnections();
  static void disablePersistentConnections();
  static bool persistentConnections();
  static bool closingMode();

  // Application lifecycle (called by the start-up lifecycle handler).
  static void onAppPaused();
  static void onAppResumed();
  static void onAppDisposed();

  static QCoro::Task<void> closeConnections();

  // Reads a finished reply into an answer: repairs the content type, then
  // decodes the body (as text unless `bytes`).
  static HttpResponse readResponse(QNetworkReply* reply, bool bytes = false);
  // The same with the body already read out of the reply (by HttpReplyLimits).
  static HttpResponse readResponse(QNetworkReply* reply, bool bytes, QByteArray body);

  // The content-type repair: an empty charset parameter becomes utf-8.
  static QString sanitizeContentType(const QString& value);
  static void sanitizeHeaders(HttpHeaderList& headers);

  // True when the URL's host can never be reached or is this machine: the
  // demo address, dotted quads with a group above 255, and every text the
  // sockets' destination check refuses (any-address spellings such as
  // 0.0.0.0 or [::], white space in the host).
  static bool isUnusableHost(const QString& url);
  // isUnusableHost, and also a host name that resolves to an any-address
  // (it would reach this machine). Names that do not resolve pass.
  static QCoro::Task<bool> refusesHost(QString url);
  // The log and error text of a refused request.
  static QString unusableHostMessage(const QString& method, const QString& logUrl);

  // Base timeouts (connect, send, receive) of clients built from now on.
  static void setBaseTimeout(std::chrono::milliseconds timeout);
  static std::chrono::milliseconds baseTimeout();
  // The longest one request with the base time-outs may take, its redirects
  // included: its connect, send and receive time-outs one after the other.
  static std::chrono::milliseconds longestRequest();

  // The body size cap of requests sent through get, post and getBinary.
  static void setMaxResponseSize(qint64 bytes);
  static qint64 maxResponseSize();

  // The exact User-Agent text.
  static QByteArray userAgent();

 private:
  static QCoro::Task<HttpResponse> send(QString method, QString url, std::optional<HttpBody> body,
                                        std::optional<HttpOptions> options, QString logName);
};

}  // namespace brelo
