#pragma once
// The main page of a multi-unit switch driver, without a window: it takes the
// logged-in driver from the route, starts the refresh timer, logs out of every
// switch and writes the driver's state into the record when the application
// goes to the background, logs in again on resume, and on close logs out and
// stores the record. A driver's controller says what differs.
#include <chrono>
#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/refresh_timer.h"
#include "data/device_item.h"
#include "feature/devices/local_model/family_page_controller.h"

namespace brelo::multi_switch {

using RecordSaver = FamilyRecordSaver;

class MultiSwitchPageController : public FamilyPageController {
  Q_OBJECT
 public:
  std::chrono::milliseconds refreshPeriod = kDefaultRefreshPeriod;

  // The route's driver (or the fresh one) with the route's record,
  // initialised and polled under the record's tag; then observes the
  // application lifecycle.
  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  DriverPtr driver() const override { return m_driver; }
  int tabCount() const override = 0;
  // Empties the picked outputs, shows tab `index` and redraws once.
  void selectTab(int index) override;

  QCoro::Task<void> handleLifecycle(AppLifecycleState state) override;
  // The driver's state into the record; stored unless it is the demo device.
  void writeAndStore();

 protected:
  // `fresh`: the driver used when the route brings none of this kind;
  // `logName`: how the log names the page's tasks.
  MultiSwitchPageController(std::shared_ptr<DeviceDriver> fresh, QString logName, QObject* parent);
  QPointer<PageContext> context() const { return m_context; }

  // A routed driver of this page's kind, taken as the page's driver.
  virtual bool adopt(const std::shared_ptr<DeviceDriver>& routed) = 0;
  // The driver made ready for its first poll.
  virtual void initDriver() = 0;
  virtual void afterStart() {}
  virtual void clearSelection() = 0;
  // The logout of every switch; the task holds the driver, never the
  // controller, as it may outlive the page.
  virtual QCoro::Task<void> logoutDriver() = 0;
  virtual void beforeBackground() {}
  // Whether going to "paused" leaves the switches as detached and inactive
  // do; a driver whose page treats paused like hidden says no.
  virtual bool backgroundOnPause() const { return true; }
  // The label the refresh timer runs under after a resume.
  virtual QString resumeTimerLabel() const;
  virtual void afterResume() {}
  // On close, before the logout.
  virtual void beforeDispose() {}
  virtual bool logoutOnClose() const { return true; }
  virtual void writeState() = 0;
  virtual bool isDemoRecord() const = 0;
  virtual RecordSaver saver() const = 0;

  void setDriver(std::shared_ptr<DeviceDriver> driver) { m_driver = std::move(driver); }
  // adopt() of a driver of type D kept in `slot` as well.
  template <class D>
  bool adoptAs(const std::shared_ptr<DeviceDriver>& routed, std::shared_ptr<D>& slot) {
    std::shared_ptr<D> own = std::dynamic_pointer_cast<D>(routed);
    if (!own) return false;
    slot = own;
    setDriver(std::move(own));
    return true;
  }

 private:
  void disposeDriver() override;

  std::shared_ptr<DeviceDriver> m_driver;
  QString m_logName;
};

}  // namespace brelo::multi_switch
