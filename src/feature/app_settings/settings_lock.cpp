#include "feature/app_settings/settings_lock.h"

#include <openssl/crypto.h>

#include "common/debug_log.h"
#include "common/secret_store.h"
#include "data/stored_secrets.h"
#include "data/app_data.h"

namespace brelo {

bool SettingsLock::s_enabled = false;
std::optional<QString> SettingsLock::s_password;
bool SettingsLock::s_unreadable = false;

QCoro::Task<void> SettingsLock::load() {
  const QString prefKey1 = QString::fromLatin1(kEnabledKey);  // named keys: g++ 12 mishandles temporaries inside co_await
  s_enabled = co_await AppData::getBool(prefKey1);
  // The password is stored sealed; a plain value is read and written back
  // sealed. One that cannot be unsealed must not read as "no password".
  const auto stored = StoredSecrets::readPreference(QString::fromLatin1(kPasswordKey));
  s_unreadable = stored && stored->state == SecretState::unreadable;
  s_password = stored && !s_unreadable ? std::optional<QString>(stored->value) : std::nullopt;
  if (s_enabled && s_unreadable) debugLog(QStringLiteral("SettingsLock: ") + QLatin1String(kPasswordUnreadableMessage));
}

QCoro::Task<bool> SettingsLock::verify(const QString& entry) {
  if (!s_enabled) co_return true;
  if (s_unreadable) co_return false;
  if (!s_password || s_password->isEmpty()) co_return true;
  const QByteArray a = entry.toUtf8();
  const QByteArray b = s_password->toUtf8();
  co_return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

bool SettingsLock::enabled() { return s_enabled; }

QString SettingsLock::lockedReason() {
  return s_enabled && s_unreadable ? QString::fromLatin1(kPasswordUnreadableMessage) : QString();
}

}  // namespace brelo
