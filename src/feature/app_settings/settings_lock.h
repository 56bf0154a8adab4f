#pragma once
// The app-wide settings lock: flag and password from the preferences.
#include <optional>

#include <QString>
#include <QCoroTask>

namespace brelo {

class SettingsLock {
 public:
  static constexpr const char* kEnabledKey = "settings_lock_enabled";
  static constexpr const char* kPasswordKey = "settings_lock_password";
  // Why the lock cannot be opened at all.
  static constexpr const char* kPasswordUnreadableMessage =
      "Settings lock password cannot be read: the key that protects it (secret.key) is missing or was replaced. "
      "The lock stays on until the original key file is restored.";

  static QCoro::Task<void> load();
  // True when the lock is off or no password is stored; otherwise only for the
  // exact stored password. A stored password that cannot be unsealed matches
  // no entry.
  static QCoro::Task<bool> verify(const QString& entry);
  static bool enabled();
  // kPasswordUnreadableMessage while the lock is on and its stored password
  // cannot be unsealed, else the empty text.
  static QString lockedReason();

 private:
  static bool s_enabled;
  static std::optional<QString> s_password;
  static bool s_unreadable;
};

}  // namespace brelo
