#pragma once
// KX-305 main page without a window: takes the logged-in driver from the
// route, polls it every 15 s under "main", runs the first read, answers the
// overflow menu and follows the application lifecycle. Closing the page
// releases the driver's Telnet session.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/app_lifecycle.h"
#include "common/page_lifecycle.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/local_model/family_page_controller.h"

namespace brelo::kx305 {

inline constexpr const char* kTimerMain = "main";
inline constexpr std::chrono::seconds kMainRefreshPeriod{15};

namespace texts {
inline constexpr const char* kMenuManual = "Product Manual";
inline constexpr const char* kMenuShowPreviews = "Show Previews";
inline constexpr const char* kMenuSyncController = "Sync Controller";
inline constexpr const char* kMenuUnitNames = "Unit Names";
inline constexpr const char* kMenuSyncNames = "Sync Names";
inline constexpr const char* kMenuFilter = "Filter";
inline constexpr const char* kMenuAudioRouting = "Audio Routing";
inline constexpr const char* kSyncControllerTitle = "Sync Controller";
inline constexpr const char* kSyncControllerText =
    "This will synchronize current settings from the controller. Are you sure you want to continue?";
inline constexpr const char* kSyncNamesTitle = "Sync Names";
inline constexpr const char* kSyncNamesText =
    "Fetch encoder/decoder names and volumes from the controller. This queries each unit and may take a "
    "moment on large systems.";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kContinue = "Continue";
inline constexpr const char* kInitialPullFailed = "Initial data pull failed: ";
inline constexpr const char* kAudioRoutingKey = "audioRouting";
inline constexpr const char* kLinkDown = "No telnet connection - reconnecting...";
}  // namespace texts

enum class KebabMenu { manual, showPreviews, syncController, unitNames, syncNames, filter, audioRoutingToggle };

struct MenuEntry {
  KebabMenu value;
  QString label;
  // The switch state shown beside the entry; none for plain entries.
  std::optional<bool> checked;
};

// settings["settings"][key] is exactly true.
bool settingsSwitchOn(const Json& settings, const char* key);
// Sets the switch to true unless it was exactly true (then false).
void toggleSettingsSwitch(Json& settings, const char* key);
QList<MenuEntry> menuEntries(const Device& device);

class MainPageController : public FamilyDriverController<Device> {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  DriverPtr driver() const override { return m_device; }

  // Poll period of the page (tests run it short).
  std::chrono::milliseconds refreshPeriod = kMainRefreshPeriod;

  // The route's driver (or a fresh one) with the route's record, its maps
  // restored, polled under "main", the first read started; then observes
  // the application lifecycle.
  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  QList<MenuEntry> menu() const { return menuEntries(*m_device); }
  // The controller answers; the page shows texts::kLinkDown while it does not.
  bool linkUp() const { return m_device->linkUp(); }

  // "Show Previews" and "Audio Routing": toggled, redrawn and stored.
  QCoro::Task<void> toggleSwitch(KebabMenu entry);
  // The confirmation dialogs' answers (none: dismissed); true when the
  // forced refresh or the name sync ran.
  QCoro::Task<bool> syncController(std::optional<bool> answer);
  QCoro::Task<bool> syncNames(std::optional<bool> answer);
  // Runs `openDialog` (the port filter dialog, until it closes) under a
  // dialog pause, then redraws and stores the visibility choices.
  QCoro::Task<void> runFilterDialog(std::function<QCoro::Task<void>()> openDialog);
  // Runs `openPage` (the unit names page, until it closes), then redraws.
  QCoro::Task<void> runUnitNamesPage(std::function<QCoro::Task<void>()> openPage);

  QCoro::Task<void> handleLifecycle(AppLifecycleState state) override;

 Q_SIGNALS:
  // The first read has ended (false: it failed and was logged).
  void firstReadDone(bool ok);
  void linkChanged(bool up);

 protected:
  // The page closes: timer off, the Telnet session released.
  void disposeDriver() override;

 private:
  void startMainTimer();
  QCoro::Task<void> firstRead();
};

}  // namespace brelo::kx305
