#pragma once
// What the windowless controllers of the matrix main pages share: the page's
// context, the shown tab, the application's background and resume steps for
// the page's driver, and the standard close. A family adds its start, its tab
// change, its Apply and its menu steps.
#include <memory>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QCoroTask>

#include "common/app_lifecycle.h"
#include "common/page_lifecycle.h"

namespace brelo {

class MatrixPageController : public QObject {
  Q_OBJECT
 public:
  ~MatrixPageController() override;

  // The page's driver.
  virtual DriverPtr driver() const = 0;
  int selectedTab() const { return m_tab; }
  virtual void selectTab(int index) = 0;

  QCoro::Task<void> handleLifecycle(AppLifecycleState state);
  void dispose();
  bool disposed() const { return m_disposed; }

 Q_SIGNALS:
  void tabChanged(int index);
  void redrawRequested();
  void lifecycleHandled(brelo::AppLifecycleState state);

 protected:
  // `logTag` names the family in the log of a failed lifecycle step.
  MatrixPageController(const char* logTag, QObject* parent);

  // Keeps `context` and follows the application's lifecycle until the close.
  void followLifecycle(QPointer<PageContext> context);
  bool mounted() const { return !m_disposed && isMounted(m_context); }

  QPointer<PageContext> m_context;
  int m_tab = 0;

 private:
  const char* m_logTag;
  QMetaObject::Connection m_lifecycle;
  bool m_disposed = false;
};

// The standard start for a page whose driver is a `D`: the route's driver
// when it is one (any other is left aside), else `current`, else a new one.
template <typename D>
std::shared_ptr<D> startMatrixDriver(const DeviceRouteArgs& args, std::shared_ptr<D> current,
                                     QPointer<PageContext> context) {
  DeviceRouteArgs routed = args;
  if (routed.device && !std::dynamic_pointer_cast<D>(routed.device)) routed.device = nullptr;
  const DriverPtr driver = standardInitState(routed, current, std::make_shared<D>(), std::move(context));
  if (auto d = std::dynamic_pointer_cast<D>(driver)) return d;
  return current;
}

}  // namespace brelo
