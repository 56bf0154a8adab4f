#include "feature/app_settings/settings_lock.h"

#include <openssl/crypto.h>

#include "common/secret_store.h"
#include "data/app_data.h"

namespace brelo {

bool SettingsLock::s_enabled = false;
std::optional<QString> SettingsLock::s_password;

QCoro::Task<void> SettingsLock::load() {
  const QString prefKey1 = QString::fromLatin1(kEnabledKey);  // named keys: g++ 12 mishandles temporaries inside co_await
  s_enabled = co_await AppData::getBool(prefKey1);
  // The password may be stored protected; plain values read as they are.
  const QString prefKey2 = QString::fromLatin1(kPasswordKey);
  auto stored = co_await AppData::get(prefKey2);
  s_password = stored ? std::optional<QString>(SecretStore::unprotect(*stored)) : std::nullopt;
}

QCoro::Task<bool> SettingsLock::verify(const QString& entry) {
  if (!s_enabled || !s_password || s_password->isEmpty()) co_return true;
  const QByteArray a = entry.toUtf8();
  const QByteArray b = s_password->toUtf8();
  co_return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

bool SettingsLock::enabled() { return s_enabled; }

}  // namespace brelo
