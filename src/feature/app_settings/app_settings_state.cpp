#include "feature/app_settings/app_settings_state.h"

#include <QPointer>

#include "data/app_data.h"
#include "data/device_data.h"
#include "data/stored_secrets.h"
#include "feature/app_settings/settings_lock.h"

namespace brelo {

namespace settings_lock_forms {

std::optional<QString> checkEnable(const QString& password, const QString& confirm) {
  const QString p = password.trimmed();
  if (p.isEmpty()) return QString::fromLatin1(app_settings_text::kEnterAPassword);
  if (p != confirm.trimmed()) return QString::fromLatin1(app_settings_text::kPasswordsDiffer);
  return std::nullopt;
}

std::optional<QString> checkChange(const QString& newPassword, const QString& confirm) {
  const QString p = newPassword.trimmed();
  if (p.isEmpty()) return QString::fromLatin1(app_settings_text::kEnterNewPassword);
  if (p != confirm.trimmed()) return QString::fromLatin1(app_settings_text::kNewPasswordsDiffer);
  return std::nullopt;
}

}  // namespace settings_lock_forms

AppSettingsState::AppSettingsState(QObject* parent) : QObject(parent) {}

bool AppSettingsState::showGate() const { return SettingsLock::enabled() && !unlocked; }

QCoro::Task<void> AppSettingsState::loadLock() {
  QPointer<AppSettingsState> self(this);
  co_await SettingsLock::load();
  if (!self) co_return;
  lockSwitch = SettingsLock::enabled();
  Q_EMIT changed();
}

QCoro::Task<void> AppSettingsState::unlock(QString entry) {
  if (unlockBusy) co_return;
  if (entry.isEmpty()) {
    unlockError = QString::fromLatin1(app_settings_text::kEnterPassword);
    Q_EMIT changed();
    co_return;
  }
  QPointer<AppSettingsState> self(this);
  unlockError.clear();
  unlockBusy = true;
  Q_EMIT changed();
  bool ok = false;
  try {
    ok = co_await SettingsLock::verify(entry);
  } catch (...) {
    ok = false;
  }
  if (!self) co_return;
  unlockBusy = false;
  if (ok) {
    unlocked = true;
    Q_EMIT unlockFieldCleared();
  } else {
    unlockError = QString::fromLatin1(app_settings_text::kIncorrectPassword);
  }
  Q_EMIT changed();
}

QCoro::Task<void> AppSettingsState::disableLock() {
  QPointer<AppSettingsState> self(this);
  co_await SettingsLock::disable();
  if (refreshRouteGuard) co_await refreshRouteGuard();
  if (!self) co_return;
  lockSwitch = false;
  Q_EMIT changed();
}

QCoro::Task<void> AppSettingsState::afterLockEnabled() {
  co_await SettingsLock::load();
  if (refreshRouteGuard) co_await refreshRouteGuard();
}

QCoro::Task<void> AppSettingsState::afterPasswordChanged() {
  if (refreshRouteGuard) co_await refreshRouteGuard();
}

std::optional<int> AppSettingsState::effectiveSingleDeviceId() const {
  if (devices.isEmpty()) return std::nullopt;
  if (storedDeviceId)
    for (const DeviceItem& d : devices)
      if (d.id == *storedDeviceId) return d.id;
  return devices.first().id;
}

QCoro::Task<void> AppSettingsState::loadSingleDevicePrefs() {
  QPointer<AppSettingsState> self(this);
  bool mode = false;
  std::optional<int> id;
  QList<DeviceItem> list;
  try {
    co_await DeviceData::getAllDevice();
    const QString modeKey = QString::fromLatin1(app_settings_text::kSingleDeviceKey);
    mode = co_await AppData::getBool(modeKey);
    const QString idKey = QString::fromLatin1(app_settings_text::kDefaultDeviceKey);
    const QString text = (co_await AppData::get(idKey)).value_or(QString());
    bool ok = false;
    const int parsed = text.trimmed().toInt(&ok);
    if (ok) id = parsed;
    list = DeviceData::allDevices();
    if (mode && !id && !list.isEmpty()) {
      id = list.first().id;
      const QString value = QString::number(*id);
      co_await AppData::set(idKey, value);
    }
  } catch (...) {
    // The page shows what it has; the switch must not stay disabled.
  }
  if (!self) co_return;
  singleDevice = mode;
  storedDeviceId = id;
  devices = list;
  singleDeviceLoading = false;
  Q_EMIT changed();
}

QCoro::Task<void> AppSettingsState::setSingleDevice(bool value) {
  QPointer<AppSettingsState> self(this);
  singleDevice = value;
  Q_EMIT changed();
  const QString modeKey = QString::fromLatin1(app_settings_text::kSingleDeviceKey);
  co_await AppData::setBool(modeKey, value);
  if (!self) co_return;
  if (value) {
    if (const std::optional<int> id = effectiveSingleDeviceId()) {
      const QString idKey = QString::fromLatin1(app_settings_text::kDefaultDeviceKey);
      const QString text = QString::number(*id);
      co_await AppData::set(idKey, text);
      if (!self) co_return;
      storedDeviceId = *id;
    }
  }
  if (refreshRouteGuard) co_await refreshRouteGuard();
  if (self) Q_EMIT changed();
}

QCoro::Task<void> AppSettingsState::chooseDevice(std::optional<int> id) {
  if (!id) co_return;
  storedDeviceId = *id;
  Q_EMIT changed();
  const QString idKey = QString::fromLatin1(app_settings_text::kDefaultDeviceKey);
  const QString text = QString::number(*id);
  co_await AppData::set(idKey, text);
}

QCoro::Task<void> AppSettingsState::loadDefaultDevicePassword() {
  defaultDevicePassword = StoredSecrets::defaultDevicePassword();
  Q_EMIT changed();
  co_return;
}

QCoro::Task<void> AppSettingsState::saveDefaultDevicePassword(QString value) {
  defaultDevicePassword = value;
  StoredSecrets::writePreference(QString::fromLatin1(AppDataKeys::kDefaultDevicePassword), value);
  co_return;
}

}  // namespace brelo
