#pragma once
// The Vorrin-4716 ("-19") decoder over HTTP with digest authentication.
#include <QString>

#include "common/async/async_serial.h"
#include "feature/devices/remotes/vorrin4716/digest_auth_interceptor.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/decoder_http.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_cgi.h"

namespace brelo::remotes {

class Vorrin4716Client : public VorrinDecoderCgiBase {
 public:
  // Empty or absent credentials take the default account's.
  Vorrin4716Client(QString ip, std::optional<QString> password = std::nullopt,
                   std::optional<QString> username = std::nullopt);

  const VorrinDecoderCapabilities& capabilities() const override { return VorrinDecoderCapabilities::vorrin4716(); }
  void setTimeouts(VorrinHttpTimeouts timeouts) { m_timeouts = timeouts; }
  const QString& host() const { return m_host; }
  const QString& username() const { return m_username; }
  const DigestAuthInterceptor& digest() const { return m_digest; }

 protected:
  QCoro::Task<QString> httpGet(QString path, std::optional<VorrinQuery> query) override;

 private:
  QString m_host;
  QString m_username;
  QString m_password;
  QString m_baseUrl;
  VorrinHttpTimeouts m_timeouts;
  DigestAuthInterceptor m_digest;
  // Challenged replies are answered one at a time, in arrival order.
  AsyncSerial m_challenges;
};

}  // namespace brelo::remotes
