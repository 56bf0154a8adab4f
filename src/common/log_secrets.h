#pragma once
// Keys whose values are secrets: their values never reach the debug log.
#include <QString>

namespace brelo {

inline bool isSecretLogKey(const QString& key) {
  static const char* const kParts[] = {"pass", "pwd", "psd", "cookie", "token", "secret", "auth", "credential"};
  const QString k = key.toLower();
  for (const char* p : kParts) {
    if (k.contains(QLatin1String(p))) return true;
  }
  return false;
}

inline constexpr const char* kRedacted = "***";

}  // namespace brelo
