#pragma once
// KX-709/KX-834 main page, without a window: it starts the driver for the
// page's lifetime (record maps, stored settings, local address and reply
// listener, the refresh timer at the stored interval), keeps the shown tab,
// the menu by user lock, the device-editing toggle, taking discovered units
// into the lists, the settings page's pause and the close.
#include <chrono>

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/app_lifecycle.h"
#include "common/page_lifecycle.h"
#include "feature/devices/kx709/device.h"
#include "feature/devices/local_model/family_page_controller.h"

namespace brelo::kx709 {

enum class KebabMenu { manual, refreshUnitList, refreshUnitNames, settings };
struct MenuEntry {
  KebabMenu value;
  QString text;
};

enum class Tab { devices = 0, groups = 1 };

class MainPageController : public FamilyDriverController<Device> {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  DriverPtr driver() const override { return m_device; }

  // The length of one second of "pollingInterval" (tests run it short).
  std::chrono::milliseconds secondLength{1000};

  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  // Shows tab `index` and records it as "lastScreen".
  void selectTab(int index) override;
  QList<MenuEntry> menu() const;

  // The device-editing toggle: on the Groups tab while "portGroupsEdit" is allowed.
  bool editingToggleShown() const;
  // Flips device editing, empties the selection; the message to show.
  QString toggleDeviceEditing();
  // The "+" of discovered units: on the Devices tab while some wait and "portAdd" is allowed.
  bool addButtonShown() const;
  void addDiscovered(int index);
  void addAllDiscovered();

  QCoro::Task<void> refreshGroupIds();
  QCoro::Task<void> refreshNames();
  // Around the settings page: the poll waits while it is open; afterwards
  // the settings are stored and, with polling on, polled once and the timer
  // restarted at the chosen interval.
  void beginSettings();
  QCoro::Task<void> endSettings();

  QCoro::Task<void> handleLifecycle(AppLifecycleState state) override;

 protected:
  // The page closes: the reply listener closed, the maps written to the
  // record, the timer off.
  void disposeDriver() override;

 private:
  std::chrono::milliseconds pollingPeriod() const;
  void startPollingTimer();
  void applyResumePolling();

  bool m_hasRecord = false;
};

}  // namespace brelo::kx709
