#include "feature/devices/remotes/vorrin857/vorrin857_client.h"

#include "feature/devices/remotes/vorrin_decoder_cgi/constants.h"

namespace brelo::remotes {

Vorrin857Client::Vorrin857Client(QString ip, std::optional<QString> password, std::optional<QString> username)
    : m_host(std::move(ip)),
      m_username(VorrinDefaultCredentials::userNameOr(username)),
      m_baseUrl(QStringLiteral("http://") + m_host) {
  const QString secret = VorrinDefaultCredentials::passwordOr(password);
  m_authorization =
      QStringLiteral("Basic ") + QString::fromLatin1((m_username + QLatin1Char(':') + secret).toUtf8().toBase64());
}

QCoro::Task<QString> Vorrin857Client::httpGet(QString path, std::optional<VorrinQuery> query) {
  const QString url = m_baseUrl + VorrinDecoderRmw::pathWithQuery(path, query);
  const HttpOptions options = vorrinHttpOptions(m_timeouts, m_authorization);
  const HttpResponse reply = co_await SharedHttpService::get(url, options);
  if (reply.statusCode == 401) throw VorrinHttpError(QLatin1String(vorrin::kBasicAuthFailed));
  if (reply.statusCode >= 400)
    throw VorrinHttpError(QStringLiteral("HTTP ") + QString::number(reply.statusCode) + QStringLiteral(" for ") + path);
  co_return QString(reply.text);
}

}  // namespace brelo::remotes
