#pragma once
// What the two decoder transports share: the request options (connect and
// receive time-outs, statuses below 500 as replies), the error they raise,
// and the factory account used when a record has no credentials.
#include <chrono>
#include <optional>
#include <stdexcept>

#include <QString>

#include "services/shared_http_service.h"

namespace brelo::remotes {

// An HTTP failure of a decoder request ("Digest auth failed (401)", "HTTP 403
// for /get_status").
class VorrinHttpError : public std::runtime_error {
 public:
  explicit VorrinHttpError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct VorrinHttpTimeouts {
  std::chrono::milliseconds connect{8000};
  std::chrono::milliseconds receive{12000};
};

HttpOptions vorrinHttpOptions(const VorrinHttpTimeouts& timeouts, std::optional<QString> authorization);

// The default decoder account: settings, the password kept sealed. Empty
// texts fall back to the shipped values.
class VorrinDefaultCredentials {
 public:
  static QString userName();
  static QString password();
  static void setUserName(const QString& name);
  static void setPassword(const QString& password);
  // The given credential, or the default when absent or empty.
  static QString userNameOr(const std::optional<QString>& given);
  static QString passwordOr(const std::optional<QString>& given);
};

}  // namespace brelo::remotes
