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
#include <QString>

#include "feature/devices/local_model/multi_switch_page_controller.h"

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

class MainPageController : public multi_switch::MultiSwitchPageController {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  DevicePtr device() const { return m_device; }
  // The tabs shown: Status only with fewer than two switches.
  int tabCount() const override;
  QList<MenuEntry> menu() const;
  RebootOutcome reboot(std::optional<bool> answer);
  // Once the page's first frame is drawn: one redraw while still shown.
  void afterFirstFrame();

 protected:
  bool adopt(const std::shared_ptr<DeviceDriver>& routed) override;
  void initDriver() override;
  void afterStart() override;
  void clearSelection() override;
  QCoro::Task<void> logoutDriver() override;
  void beforeBackground() override;
  QString resumeTimerLabel() const override { return QLatin1String(kTimerMain); }
  void afterResume() override;
  void writeState() override;
  bool isDemoRecord() const override;
  multi_switch::RecordSaver saver() const override;

 private:
  MainPageController(DevicePtr fresh, QObject* parent);
  DevicePtr m_device;
};

}  // namespace brelo::kx655
