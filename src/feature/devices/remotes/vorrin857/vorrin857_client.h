#pragma once
// The Vorrin-857 ("-20") decoder over HTTP with basic authentication on
// every request, the first one included.
#include <QString>

#include "feature/devices/remotes/vorrin_decoder_cgi/decoder_http.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_cgi.h"

namespace brelo::remotes {

class Vorrin857Client : public VorrinDecoderCgiBase {
 public:
  // Empty or absent credentials take the default account's.
  Vorrin857Client(QString ip, std::optional<QString> password = std::nullopt,
                  std::optional<QString> username = std::nullopt);

  const VorrinDecoderCapabilities& capabilities() const override { return VorrinDecoderCapabilities::vorrin857(); }
  void setTimeouts(VorrinHttpTimeouts timeouts) { m_timeouts = timeouts; }
  const QString& host() const { return m_host; }
  const QString& username() const { return m_username; }

 protected:
  QCoro::Task<QString> httpGet(QString path, std::optional<VorrinQuery> query) override;

 private:
  QString m_host;
  QString m_username;
  QString m_baseUrl;
  QString m_authorization;
  VorrinHttpTimeouts m_timeouts;
};

}  // namespace brelo::remotes
