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
  static QCoro::Task<void> load();
  // True when the lock is off or no password is stored; otherwise only for the
  // exact stored password.
  static QCoro::Task<bool> verify(const QString& entry);
  static bool enabled();

 private:
  static bool s_enabled;
  static std::optional<QString> s_password;
};

}  // namespace brelo
