#include "feature/devices/remotes/vorrin4716/vorrin4716_client.h"

#include "feature/devices/remotes/vorrin_decoder_cgi/constants.h"

namespace brelo::remotes {
namespace {

bool hasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

}  // namespace

Vorrin4716Client::Vorrin4716Client(QString ip, std::optional<QString> password, std::optional<QString> username)
    : m_host(std::move(ip)),
      m_username(VorrinDefaultCredentials::userNameOr(username)),
      m_password(VorrinDefaultCredentials::passwordOr(password)),
      m_baseUrl(QStringLiteral("http://") + m_host),
      m_digest(m_username, m_password) {}

QCoro::Task<QString> Vorrin4716Client::httpGet(QString path, std::optional<VorrinQuery> query) {
  // A line break would end the header early and let the rest be read as
  // headers of its own: refused before anything is sent.
  if (hasLineBreak(m_username) || hasLineBreak(m_password))
    throw VorrinHttpError(QLatin1String(vorrin::kCredentialLineBreak));
  const QString url = m_baseUrl + VorrinDecoderRmw::pathWithQuery(path, query);
  const QString method = QStringLiteral("GET");
  const QString uri = DigestAuthInterceptor::digestUri(QUrl(url, QUrl::TolerantMode));

  const HttpOptions options = vorrinHttpOptions(m_timeouts, m_digest.onRequest(method, uri));
  HttpResponse reply = co_await SharedHttpService::get(url, options);
  if (reply.statusCode == 401) {
    co_await m_challenges.acquire();
    AsyncSerialGuard turn(m_challenges);
    const std::optional<QString> answer = m_digest.retryAuthorization(reply.header("WWW-Authenticate"), method, uri);
    if (answer) {
      const HttpOptions retryOptions = vorrinHttpOptions(m_timeouts, answer);
      std::optional<HttpResponse> retried;
      try {
        retried = co_await SharedHttpService::get(url, retryOptions);
      } catch (const std::exception&) {
        // The first 401 stands.
      }
      if (retried) reply = *retried;
    }
  }
  if (reply.statusCode == 401) throw VorrinHttpError(QLatin1String(vorrin::kDigestAuthFailed));
  if (reply.statusCode >= 400)
    throw VorrinHttpError(QStringLiteral("HTTP ") + QString::number(reply.statusCode) + QStringLiteral(" for ") + path);
  co_return QString(reply.text);
}

}  // namespace brelo::remotes
