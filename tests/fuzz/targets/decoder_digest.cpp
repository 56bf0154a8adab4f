// The decoder's Digest challenge (WWW-Authenticate) and the answer built
// from it.
#include "feature/devices/remotes/vorrin4716/digest_auth_interceptor.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(decoder_digest) {
  const QByteArray header = brelo::fuzz::bytes(data, size);
  (void)brelo::remotes::DigestAuthInterceptor::parseChallenge(QString::fromUtf8(header));
  brelo::remotes::DigestAuthInterceptor interceptor(QStringLiteral("admin"), QStringLiteral("secret"));
  (void)interceptor.onRequest(QStringLiteral("GET"), QStringLiteral("/cgi-bin/status"));
  (void)interceptor.retryAuthorization(header, QStringLiteral("GET"), QStringLiteral("/cgi-bin/status"));
  (void)interceptor.onRequest(QStringLiteral("POST"), QStringLiteral("/cgi-bin/set"));
}
