#pragma once
// KX-778 main page without a window: the standard page start (the route's
// logged-in driver or a fresh one, the record's saved maps, the poll under
// the record's tag), the shown tab, the application lifecycle, and the
// standard close.
#include <memory>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QCoroTask>

#include "common/app_lifecycle.h"
#include "common/page_lifecycle.h"

namespace brelo::kx778 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

inline constexpr const char* kTabTexts[] = {"Routing", "IO Settings", "Audio"};
enum class Tab { routing = 0, ioSettings = 1, audio = 2 };

class MainPageController : public QObject {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);
  ~MainPageController() override;

  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  DevicePtr device() const { return m_device; }
  int tab() const { return m_tab; }
  void selectTab(int index);
  QCoro::Task<void> handleLifecycle(AppLifecycleState state);
  void dispose();
  bool disposed() const { return m_disposed; }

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

}  // namespace brelo::kx778
