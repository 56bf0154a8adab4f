#pragma once
// The standard lifecycle of a device page as one object the widget page
// owns: start (route arguments, maps, refresh timer), lifecycle events from
// the application, close (maps written back, record saved).
#include <functional>

#include <QMetaObject>
#include <QObject>

#include "common/page_lifecycle.h"

namespace brelo {

class StandardDevicePage : public QObject {
  Q_OBJECT
 public:
  using DriverMaker = std::function<DriverPtr()>;
  explicit StandardDevicePage(DriverMaker makeDriver, QObject* parent = nullptr);
  ~StandardDevicePage() override;

  PageContext* context() { return &m_context; }
  DriverPtr device() const { return m_device; }

  // standardInitState with a fresh driver of the page's kind, then observes
  // the application lifecycle.
  void start(const DeviceRouteArgs& args);
  // standardDispose, then stops observing; the page counts as gone. A page
  // that never started has read nothing and writes nothing back.
  void dispose();
  bool started() const { return m_started; }
  bool disposed() const { return m_disposed; }

 private:
  void handleLifecycle(AppLifecycleState state);

  DriverMaker m_makeDriver;
  PageContext m_context;
  DriverPtr m_device;
  QMetaObject::Connection m_lifecycleConnection;
  bool m_disposed = false;
  bool m_started = false;
};

}  // namespace brelo
