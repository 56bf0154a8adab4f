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

  // Reads the flag and the stored password; writes nothing.
  static QCoro::Task<void> load();
  // True when the lock is off or no password is stored; otherwise only for the
  // stored password (its hash, or an older plain value compared as text). A
  // stored password that cannot be unsealed matches no entry.
  static QCoro::Task<bool> verify(const QString& entry);
  // Turns the lock on with a salted hash of `password`; an empty one does nothing.
  static QCoro::Task<void> enable(const QString& password);
  static QCoro::Task<void> disable();
  // False, with nothing written, when the lock is off, `current` is wrong or
  // `newPassword` is empty.
  static QCoro::Task<bool> changePassword(const QString& current, const QString& newPassword);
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
