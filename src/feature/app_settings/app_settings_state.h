#pragma once
// The app settings page without widgets: the lock screen and the lock
// switch, the two password dialogs' checks, single-device mode with the
// device it opens, and the password prefilled on new devices. The page binds
// to this; every step after an await checks that the page still exists.
#include <functional>
#include <optional>

#include <QList>
#include <QObject>
#include <QString>
#include <QCoroTask>

#include "data/device_item.h"

namespace brelo {

namespace app_settings_text {
inline constexpr const char* kTitle = "App Settings";
inline constexpr const char* kLockedTitle = "App Settings is locked";
inline constexpr const char* kPassword = "Password";
inline constexpr const char* kBack = "Back";
inline constexpr const char* kUnlock = "Unlock";
inline constexpr const char* kEnterPassword = "Enter password";
inline constexpr const char* kIncorrectPassword = "Incorrect password";
inline constexpr const char* kLockSwitchTitle = "Settings lock";
inline constexpr const char* kLockSwitchSubtitle = "Ask for a password when opening App Settings from the home screen.";
inline constexpr const char* kChangeLockPassword = "Change lock password";
inline constexpr const char* kEnableTitle = "Turn on settings lock";
inline constexpr const char* kEnableText =
    "Choose a password. You will enter it when opening App Settings from the home screen.";
inline constexpr const char* kConfirmPassword = "Confirm password";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kTurnOn = "Turn on";
inline constexpr const char* kEnterAPassword = "Enter a password";
inline constexpr const char* kPasswordsDiffer = "Passwords do not match";
inline constexpr const char* kChangeTitle = "Change lock password";
inline constexpr const char* kCurrentPassword = "Current password";
inline constexpr const char* kNewPassword = "New password";
inline constexpr const char* kConfirmNewPassword = "Confirm new password";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kEnterNewPassword = "Enter a new password";
inline constexpr const char* kNewPasswordsDiffer = "New passwords do not match";
inline constexpr const char* kIncorrectCurrent = "Incorrect current password";
inline constexpr const char* kPasswordChanged = "Password changed";
inline constexpr const char* kStoreFailed = "The password could not be stored.";

inline constexpr const char* kHomeSection = "Home";
inline constexpr const char* kSingleDeviceTitle = "Single device mode";
inline constexpr const char* kLoading = "Loading…";
inline constexpr const char* kSingleDeviceSubtitle =
    "Jump straight to one device when the app starts. If the settings lock is on, leaving that device asks for the "
    "same password.";
inline constexpr const char* kDeviceToOpen = "Device to open";
inline constexpr const char* kNoDeviceHint = "Add a device on the home screen to use single device mode.";
inline constexpr const char* kSyncSection = "Sync";
inline constexpr const char* kSyncTitle = "Sync to other local device";
inline constexpr const char* kSyncSubtitle = "Send or receive config on the same network";
inline constexpr const char* kConfigSection = "Configuration";
inline constexpr const char* kRawViewTitle = "View raw configuration";
inline constexpr const char* kRawViewSubtitle = "Inspect or export device list JSON";
inline constexpr const char* kRawLoadTitle = "Load raw configuration";
inline constexpr const char* kRawLoadSubtitle = "Paste JSON to overwrite device list";
inline constexpr const char* kNewDevicesSection = "New devices";
inline constexpr const char* kDefaultPasswordTitle = "Default device password";
inline constexpr const char* kDefaultPasswordSubtitle =
    "Filled in on the add form of a new device that logs in, and given to devices added from the web configuration "
    "page, the network scanner or a remote hub without a password of their own. Change it to your own before adding "
    "devices.";
inline constexpr const char* kDefaultPasswordSaved = "Default device password saved";

inline constexpr const char* kRouteLocalSync = "/LocalSyncPage";
inline constexpr const char* kRouteRawConfig = "/RawConfigPage";
inline constexpr const char* kRouteLoadRawConfig = "/LoadRawConfigPage";

inline constexpr const char* kSingleDeviceKey = "single_device_mode_enabled";
inline constexpr const char* kDefaultDeviceKey = "default_device_id";
}  // namespace app_settings_text

// The checks of the two lock dialogs; each gives the error to show or none.
namespace settings_lock_forms {
std::optional<QString> checkEnable(const QString& password, const QString& confirm);
std::optional<QString> checkChange(const QString& newPassword, const QString& confirm);
}  // namespace settings_lock_forms

class AppSettingsState : public QObject {
  Q_OBJECT
 public:
  explicit AppSettingsState(QObject* parent = nullptr);

  // --- the lock ---
  bool unlocked = false;
  QString unlockError;
  bool unlockBusy = false;
  // The switch's copy of the lock flag (off until the first load).
  bool lockSwitch = false;
  bool showGate() const;
  QCoro::Task<void> loadLock();
  // The lock screen's "Unlock" with the field's text as typed.
  QCoro::Task<void> unlock(QString entry);
  // Turning the lock off: no password asked (the page is open).
  QCoro::Task<void> disableLock();
  // After the enable dialog said yes: reload the lock and the route guard.
  QCoro::Task<void> afterLockEnabled();
  QCoro::Task<void> afterPasswordChanged();

  // --- single-device mode ---
  bool singleDevice = false;
  bool singleDeviceLoading = true;
  QList<DeviceItem> devices;
  std::optional<int> storedDeviceId;
  std::optional<int> effectiveSingleDeviceId() const;
  QCoro::Task<void> loadSingleDevicePrefs();
  QCoro::Task<void> setSingleDevice(bool value);
  QCoro::Task<void> chooseDevice(std::optional<int> id);

  // --- the password new devices are given ---
  QString defaultDevicePassword;
  QCoro::Task<void> loadDefaultDevicePassword();
  QCoro::Task<void> saveDefaultDevicePassword(QString value);

  // The route guard follows the stored lock; tests replace this.
  std::function<QCoro::Task<void>()> refreshRouteGuard;

 Q_SIGNALS:
  void changed();
  // The lock screen's field is to be emptied (after a successful unlock).
  void unlockFieldCleared();
};

}  // namespace brelo
