#include "feature/devices/remotes/vorrin4716/digest_auth_interceptor.h"

#include <cstring>
#include <stdexcept>

#include <QCryptographicHash>
#include <QRegularExpression>

#include <openssl/rand.h>

namespace brelo::remotes {
namespace {

// A quoted-string value: quotes and backslashes escaped.
QString quoted(const QString& value) {
  const auto escaped = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('"'); };
  qsizetype extra = 0;
  for (const QChar c : value) extra += escaped(c);
  QString out(value.size() + extra + 2, Qt::Uninitialized);
  QChar* p = out.data();
  *p++ = QLatin1Char('"');
  for (const QChar c : value) {
    if (escaped(c)) *p++ = QLatin1Char('\\');
    *p++ = c;
  }
  *p = QLatin1Char('"');
  return out;
}

// Random bytes are drawn from the generator in blocks: one call costs about
// as much as a whole block, and every request needs a fresh client nonce.
class ClientNonceBytes {
 public:
  void take(unsigned char* out, int count) {
    if (m_used + count > kBlock) {
      if (RAND_bytes(m_block, kBlock) != 1)
        throw std::runtime_error("No secure random bytes for the digest client nonce");
      m_used = 0;
    }
    std::memcpy(out, m_block + m_used, size_t(count));
    // Bytes handed out are not kept.
    std::memset(m_block + m_used, 0, size_t(count));
    m_used += count;
  }

 private:
  static constexpr int kBlock = 256;
  unsigned char m_block[kBlock] = {};
  int m_used = kBlock;
};

bool isAuthQop(const std::optional<QString>& qop) { return qop && qop->contains(QLatin1String("auth")); }

// Challenge values are echoed into the next request's header; a CR or LF
// there would end that header line early.
bool hasControlCharacter(const QByteArray& header) {
  for (const char ch : header) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b < 0x20 && b != '\t') || b == 0x7F) return true;
  }
  return false;
}

}  // namespace

DigestAuthInterceptor::DigestAuthInterceptor(QString username, QString password)
    : m_username(std::move(username)), m_password(std::move(password)) {}

std::optional<QString> DigestAuthInterceptor::onRequest(const QString& method, const QString& digestUri) {
  if (!m_realm || !m_nonce) return std::nullopt;
  return buildNext(method, digestUri);
}

std::optional<QString> DigestAuthInterceptor::retryAuthorization(const QByteArray& wwwAuthenticate,
                                                                 const QString& method, const QString& digestUri) {
  if (hasControlCharacter(wwwAuthenticate)) return std::nullopt;
  const QString header = QString::fromUtf8(wwwAuthenticate);
  if (header.isEmpty() || !header.toLower().startsWith(QLatin1String("digest"))) return std::nullopt;
  const std::map<QString, QString> c = parseChallenge(header);
  auto value = [&](const char* name) -> std::optional<QString> {
    const auto it = c.find(QLatin1String(name));
    if (it == c.end()) return std::nullopt;
    return it->second;
  };
  m_realm = value("realm");
  m_nonce = value("nonce");
  m_opaque = value("opaque");
  m_algorithm = value("algorithm").value_or(QStringLiteral("MD5"));
  const auto qop = value("qop");
  m_qop = isAuthQop(qop) ? std::optional<QString>(QStringLiteral("auth")) : qop;
  if (!m_realm || !m_nonce) return std::nullopt;
  return buildNext(method, digestUri);
}

std::optional<QString> DigestAuthInterceptor::buildNext(const QString& method, const QString& digestUri) {
  ++m_nonceCount;
  DigestAuthInput in;
  in.username = m_username;
  in.realm = *m_realm;
  in.password = m_password;
  in.method = method;
  in.digestUri = digestUri;
  in.nonce = *m_nonce;
  in.nonceCount = m_nonceCount;
  in.clientNonce = newClientNonce();
  in.qop = m_qop;
  in.opaque = m_opaque;
  in.algorithm = m_algorithm;
  return buildAuthorization(in);
}

std::map<QString, QString> DigestAuthInterceptor::parseChallenge(const QString& header) {
  static const QRegularExpression pair(QStringLiteral(R"re((\w+)=(?:"([^"]*)"|([^\s,]*)))re"));
  std::map<QString, QString> out;
  auto it = pair.globalMatch(header);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out[m.captured(1)] = m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3);
  }
  return out;
}

QString DigestAuthInterceptor::buildAuthorization(const DigestAuthInput& in) {
  const QString algorithm = in.algorithm.value_or(QStringLiteral("MD5"));
  // Plain MD5 whatever the algorithm says; the value is only echoed.
  const QString ha1 = md5Hex(in.username + QLatin1Char(':') + in.realm + QLatin1Char(':') + in.password);
  const QString ha2 = md5Hex(in.method + QLatin1Char(':') + in.digestUri);
  const QString nc = QStringLiteral("%1").arg(in.nonceCount, 8, 16, QLatin1Char('0')).toLower();
  const bool auth = isAuthQop(in.qop);
  const QString response =
      auth ? md5Hex(ha1 + QLatin1Char(':') + in.nonce + QLatin1Char(':') + nc + QLatin1Char(':') + in.clientNonce +
                    QStringLiteral(":auth:") + ha2)
           : md5Hex(ha1 + QLatin1Char(':') + in.nonce + QLatin1Char(':') + ha2);
  QString h;
  h.reserve(256);
  h += QLatin1String("Digest username=");
  h += quoted(in.username);
  h += QLatin1String(", realm=");
  h += quoted(in.realm);
  h += QLatin1String(", nonce=");
  h += quoted(in.nonce);
  h += QLatin1String(", uri=");
  h += quoted(in.digestUri);
  h += QLatin1String(", response=");
  h += quoted(response);
  if (in.opaque && !in.opaque->isEmpty()) {
    h += QLatin1String(", opaque=");
    h += quoted(*in.opaque);
  }
  h += QLatin1String(", algorithm=");
  h += algorithm;
  if (auth) {
    h += QLatin1String(", qop=auth, nc=");
    h += nc;
    h += QLatin1String(", cnonce=");
    h += quoted(in.clientNonce);
  }
  return h;
}

QString DigestAuthInterceptor::md5Hex(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString DigestAuthInterceptor::digestUri(const QUrl& uri) {
  QString path = uri.path(QUrl::FullyEncoded);
  if (path.isEmpty()) path = QStringLiteral("/");
  const QString query = uri.query(QUrl::FullyEncoded);
  return query.isEmpty() ? path : path + QLatin1Char('?') + query;
}

QString DigestAuthInterceptor::newClientNonce() {
  thread_local ClientNonceBytes source;
  unsigned char bytes[8];
  source.take(bytes, int(sizeof bytes));
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), int(sizeof bytes)).toHex());
}

}  // namespace brelo::remotes
