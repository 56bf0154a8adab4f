#pragma once
// KX-734 main page without a window: it takes the logged-in driver from the
// route, starts the refresh timer, logs out of every switch and writes the
// driver's settings into the record when the application goes to the
// background, logs in again on resume, and on close drops the queued writes,
// logs out and stores the record.
#include <chrono>
#include <functional>
#include <memory>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QCoroTask>

#include "common/app_lifecycle.h"
#include "common/page_lifecycle.h"
#include "common/refresh_timer.h"
#include "data/device_item.h"
#include "feature/devices/kx734/menu.h"

namespace brelo::kx734 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

enum class Tab { operation = 0, inputs = 1, outputs = 2 };
inline constexpr int kTabCount = 3;
inline constexpr const char* kTabTexts[kTabCount] = {"Operation", "Inputs", "Outputs"};

class MainPageController : public QObject {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);
  ~MainPageController() override;

  std::chrono::milliseconds refreshPeriod = kDefaultRefreshPeriod;
  // Stores the record (the device list's store; tests swap it).
  std::function<QCoro::Task<bool>(DeviceItem)> recordSaver;

  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  DevicePtr device() const { return m_device; }
  int tab() const { return m_tab; }
  // Clears the output selection, shows tab `index` and redraws once.
  void selectTab(int index);
  QList<MenuEntry> menu() const;
  // The reboot after "Continue". A page closed by a reboot does not log out:
  // the logout would race the reboot request on the same switch.
  RebootReport reboot();

  QCoro::Task<void> handleLifecycle(AppLifecycleState state);
  void dispose();
  bool disposed() const { return m_disposed; }
  // The settings and modes into the record; stored unless it is the demo device.
  void writeAndStore();

 Q_SIGNALS:
  void tabChanged(int index);
  void lifecycleHandled(brelo::AppLifecycleState state);

 private:
  void startRefresh();

  DevicePtr m_device;
  QPointer<PageContext> m_context;
  QMetaObject::Connection m_lifecycle;
  int m_tab = 0;
  bool m_disposed = false;
  bool m_rebooting = false;
};

}  // namespace brelo::kx734
