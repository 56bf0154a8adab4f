#pragma once
// KX-655 matrix: the main page's own lifecycle and menu, without a window. It
// takes the logged-in driver from the route, starts the refresh timer, logs
// out of every switch and writes the driver's state into the record when the
// application goes to the background, logs in again on resume, and saves on
// close.
#include <chrono>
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
#include "common/refresh_timer.h"

namespace brelo::kx655 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

inline constexpr const char* kTimerMain = "main";

enum class Tab { operation = 0, inputs = 1, outputs = 2, status = 3 };

enum class KebabMenu { about, manual, portInfo, editModeAlias, manageUsers, streamSettings, filterPorts, switchManagement, reboot };
struct MenuEntry {
  KebabMenu value;
  QString text;
};
// The entries a user of this privilege and switch count is offered, in order.
QList<MenuEntry> menuEntries(const Device& device);

enum class RebootOutcome { cancelled, rebooting, failed };

inline constexpr const char* kRebootQuestion = "Are you sure you want to reboot?";
inline constexpr const char* kRebootingPrefix = "Rebooting ";
inline constexpr const char* kRebootFailed = "Reboot failed";

class MainPageController : public QObject {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);
  ~MainPageController() override;

  std::chrono::milliseconds refreshPeriod = kDefaultRefreshPeriod;

  // The route's driver (or a fresh one) with the route's record, initialised
  // and polled under the record's tag; then observes the application lifecycle.
  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  DevicePtr device() const { return m_device; }
  int tab() const { return m_tab; }
  // The tabs shown: Status only with fewer than two switches.
  int tabCount() const;
  // Empties the picked outputs, shows tab `index` and redraws once.
  void selectTab(int index);
  QList<MenuEntry> menu() const;
  RebootOutcome reboot(std::optional<bool> answer);

  QCoro::Task<void> handleLifecycle(AppLifecycleState state);
  void dispose();
  bool disposed() const { return m_disposed; }
  // The driver's state into the record; stored unless it is the demo device.
  void writeAndStore();

 Q_SIGNALS:
  void tabChanged(int index);
  void lifecycleHandled(brelo::AppLifecycleState state);

 private:
  DevicePtr m_device;
  QPointer<PageContext> m_context;
  QMetaObject::Connection m_lifecycle;
  int m_tab = 0;
  bool m_disposed = false;
};

}  // namespace brelo::kx655
