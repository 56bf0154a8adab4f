#pragma once
// Preferences: text values under text keys in the "app_prefs" box. While the
// box is not open (before start-up opened the store, or in fallback mode)
// reads give absent and writes are dropped.
#include <optional>
#include <string>

#include <QString>
#include <QCoroTask>

namespace brelo {

class AppData {
 public:
  static QCoro::Task<std::optional<QString>> get(const QString& key);
  static QCoro::Task<void> set(const QString& key, const QString& value);
  static QCoro::Task<bool> getBool(const QString& key);
  static QCoro::Task<void> setBool(const QString& key, bool value);
  static QCoro::Task<std::optional<qint64>> getInt(const QString& key);
  static QCoro::Task<void> setInt(const QString& key, qint64 value);
  static QCoro::Task<void> remove(const QString& key);

  // Synchronous forms of the same operations (the box store is local).
  static std::optional<QString> getNow(const QString& key);
  static void setNow(const QString& key, const QString& value);
  static void removeNow(const QString& key);
  // A text value as UTF-8, for long texts kept as UTF-8 on both sides (no
  // round trip through QString).
  static QCoro::Task<std::optional<std::string>> getUtf8(const QString& key);
  static QCoro::Task<void> setUtf8(const QString& key, std::string value);
  static std::optional<std::string> getUtf8Now(const QString& key);
  static void setUtf8Now(const QString& key, std::string value);
};

class AppDataKeys {
 public:
  // The setting that prefills the password of new records whose product logs
  // in, and its value when it was never set.
  static constexpr const char* kDefaultDevicePassword = "default_device_password";
  static constexpr const char* kDefaultDevicePasswordFallback = "tewpo";
  // The user name given with that password, and its value when never set:
  // the products' factory administrator account.
  static constexpr const char* kDefaultDeviceUser = "default_device_user";
  static constexpr const char* kDefaultDeviceUserFallback = "admin";
  static QString kx7LayoutHelperBannerDismissedKey(int deviceId);
  static QString remoteDiscoveryCacheKey(const QString& brand);
};

}  // namespace brelo
