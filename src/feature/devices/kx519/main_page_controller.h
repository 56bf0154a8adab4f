#pragma once
// KX-519/KX-765 switch: the main page's own lifecycle, without a window. It
// takes the logged-in driver from the route, starts the refresh timer, logs
// out and writes the driver's state into the record when the application
// goes to the background, logs in again on resume, and saves on close. The
// tab pages restart the timer under their own tag while they are shown.
#include <chrono>
#include <optional>

#include <QPointer>
#include <QCoroTask>

#include "common/refresh_timer.h"
#include "feature/devices/kx519/constants.h"
#include "feature/devices/kx519/page_logic.h"
#include "feature/devices/local_model/family_page_controller.h"

namespace brelo::kx519 {

inline constexpr const char* kTimerMain = "main";
inline constexpr const char* kTimerOperation = "operation";
inline constexpr const char* kTimerStatus = "status";

enum class Tab { operation = 0, inputs = 1, outputs = 2, status = 3 };
inline constexpr int kTabCount = 4;

// What a reboot from the menu came to.
enum class RebootOutcome { cancelled, rebooting, failed };

// Starts the driver's refresh timer bound to `context` (the page shown).
void startPageTimer(const DevicePtr& device, const char* tag, QPointer<PageContext> context,
                    std::chrono::milliseconds period);

class MainPageController : public FamilyDriverController<Device> {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  // Poll period of this page and its tabs (tests run it short).
  std::chrono::milliseconds refreshPeriod = kDefaultRefreshPeriod;

  // The route's driver (or a fresh one) with the route's record, set up and
  // polled under "main"; then observes the application lifecycle.
  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  // Empties the picked outputs, shows tab `index` and redraws once.
  void selectTab(int index) override;
  QList<MenuEntry> menu() const;
  // The reboot after the confirmation answered `answer` (none: dismissed).
  RebootOutcome reboot(std::optional<bool> answer);
  QCoro::Task<void> handleLifecycle(AppLifecycleState state) override;
  // The driver's state into the record; stored unless it is the demo device.
  void writeAndStore();

 protected:
  // The page closes: timer off, logout started (not after a reboot), state
  // written and stored.
  void disposeDriver() override;

 private:
  bool m_rebooting = false;
  bool m_hasRecord = false;
};

}  // namespace brelo::kx519
