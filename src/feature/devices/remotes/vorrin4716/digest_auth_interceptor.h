#pragma once
// HTTP digest authentication (RFC 2617, MD5, qop "auth") as the Vorrin-4716
// asks for it. The state of the last challenge and the nonce count belong to
// one client: after the first challenge every request carries a pre-emptive
// header with the next nonce count and a fresh client nonce; a 401 with a
// new challenge costs one retry. The count is never reset. Written here
// rather than with QAuthenticator, which leaves neither the header order,
// the nonce count nor the retries to the caller.
#include <map>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace brelo::remotes {

struct DigestAuthInput {
  QString username;
  QString realm;
  QString password;
  QString method;
  QString digestUri;
  QString nonce;
  int nonceCount = 1;
  QString clientNonce;
  std::optional<QString> qop;
  std::optional<QString> opaque;
  std::optional<QString> algorithm;  // absent: "MD5"
};

class DigestAuthInterceptor {
 public:
  DigestAuthInterceptor(QString username, QString password);

  // The pre-emptive header of a request, once a challenge is known.
  std::optional<QString> onRequest(const QString& method, const QString& digestUri);
  // A 401 reply: stores a digest challenge and gives the header of the one
  // retry; none when there is nothing to answer (no header, another scheme,
  // no realm or nonce, a control character anywhere in the challenge).
  std::optional<QString> retryAuthorization(const QByteArray& wwwAuthenticate, const QString& method,
                                            const QString& digestUri);

  int nonceCount() const { return m_nonceCount; }

  static std::map<QString, QString> parseChallenge(const QString& header);
  static QString buildAuthorization(const DigestAuthInput& input);
  static QString md5Hex(const QString& text);
  // Path ("/" when empty) and, when there is one, "?" and the query.
  static QString digestUri(const QUrl& uri);
  // 8 random bytes as 16 lower-case hexadecimal digits.
  static QString newClientNonce();

 private:
  std::optional<QString> buildNext(const QString& method, const QString& digestUri);

  QString m_username;
  QString m_password;
  std::optional<QString> m_realm;
  std::optional<QString> m_nonce;
  std::optional<QString> m_opaque;
  std::optional<QString> m_algorithm;
  std::optional<QString> m_qop;
  int m_nonceCount = 0;
};

}  // namespace brelo::remotes
