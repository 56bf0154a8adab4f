#pragma once
// The main page of the small Sx matrices (KX-586, KX-503, KX-435, KX-702)
// without a window: the page start (with the route's driver, or one of its
// own built from the record), the tab choice, the name editors' steps (the
// edited names go to the device through the driver), dialogs that hold the
// poll back while open, the application lifecycle and the close.
#include <functional>
#include <optional>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QCoroTask>

#include "common/app_lifecycle.h"
#include "common/json_fwd.h"
#include "common/page_lifecycle.h"

namespace brelo {

class SxMatrixPageController : public QObject {
  Q_OBJECT
 public:
  enum class Driver { routed, own };
  SxMatrixPageController(DriverPtr fresh, Driver driver, int tabs, QObject* parent = nullptr);
  ~SxMatrixPageController() override;

  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  DriverPtr device() const { return m_device; }
  template <typename D>
  std::shared_ptr<D> deviceAs() const {
    return std::dynamic_pointer_cast<D>(m_device);
  }
  int selectedTab() const { return m_tab; }
  void selectTab(int index);

  // `open` shows the editor (which sends the names) and completes with the edited map, if any.
  QCoro::Task<void> runPortNames(std::function<QCoro::Task<std::optional<Json>>()> open);
  QCoro::Task<void> runPresetNames(std::function<QCoro::Task<std::optional<Json>>()> open);
  // A dialog during which the poll waits.
  QCoro::Task<void> runDialog(std::function<QCoro::Task<void>()> open);

  QCoro::Task<void> handleLifecycle(AppLifecycleState state);
  void dispose();
  bool disposed() const { return m_disposed; }
  bool mounted() const { return !m_disposed && isMounted(m_context); }
  QPointer<PageContext> context() const { return m_context; }

 Q_SIGNALS:
  void tabChanged(int index);
  void redrawRequested();
  void lifecycleHandled(brelo::AppLifecycleState state);

 private:
  DriverPtr m_device;
  Driver m_driver;
  int m_tabs;
  QPointer<PageContext> m_context;
  QMetaObject::Connection m_lifecycle;
  int m_tab = 0;
  bool m_disposed = false;
};

}  // namespace brelo
