#include "feature/app_settings/settings_lock.h"

#include <openssl/crypto.h>

#include "common/debug_log.h"
#include "common/lock_password.h"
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
  // On without a stored password: the lock screen still shows and any entry
  // opens it; the user's switch is left as it was.
}

QCoro::Task<bool> SettingsLock::verify(const QString& entry) {
  if (!s_enabled) co_return true;
  if (s_unreadable) co_return false;
  if (!s_password || s_password->isEmpty()) co_return true;
  if (lock_password::isProtected(*s_password)) co_return lock_password::matches(*s_password, entry);
  const QByteArray a = entry.toUtf8();
  const QByteArray b = s_password->toUtf8();
  co_return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

QCoro::Task<void> SettingsLock::enable(const QString& password) {
  if (password.isEmpty()) co_return;
  const QString enabledKey = QString::fromLatin1(kEnabledKey);
  co_await AppData::setBool(enabledKey, true);
  const QString stored = lock_password::protect(password);
  StoredSecrets::writePreference(QString::fromLatin1(kPasswordKey), stored);
  s_enabled = true;
  s_unreadable = false;
  s_password = stored;
}

QCoro::Task<void> SettingsLock::disable() {
  const QString enabledKey = QString::fromLatin1(kEnabledKey);
  co_await AppData::setBool(enabledKey, false);
  const QString passwordKey = QString::fromLatin1(kPasswordKey);
  co_await AppData::remove(passwordKey);
  s_enabled = false;
  s_unreadable = false;
  s_password.reset();
}

QCoro::Task<bool> SettingsLock::changePassword(const QString& current, const QString& newPassword) {
  if (!s_enabled) co_return false;
  const bool ok = co_await verify(current);
  if (!ok || newPassword.isEmpty()) co_return false;
  co_await enable(newPassword);
  co_return true;
}

bool SettingsLock::enabled() { return s_enabled; }

QString SettingsLock::lockedReason() {
  return s_enabled && s_unreadable ? QString::fromLatin1(kPasswordUnreadableMessage) : QString();
}

}  // namespace brelo
