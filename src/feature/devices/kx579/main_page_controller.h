#pragma once
// KX-579 main page without a window: the standard page start with the
// route's driver, the menu's dialog steps (their editors send the names, and
// the page sends them once more), the application lifecycle and the standard
// close.
#include <functional>
#include <optional>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QCoroTask>

#include "common/app_lifecycle.h"
#include "common/page_lifecycle.h"
#include "feature/devices/kx579/page_logic.h"

namespace brelo::kx579 {

enum class KebabMenu { manual, portInfo, modeNameSetup, saveMode, loadMode };
inline constexpr KebabMenu kMenuOrder[] = {KebabMenu::manual, KebabMenu::portInfo, KebabMenu::modeNameSetup,
                                           KebabMenu::saveMode, KebabMenu::loadMode};
const char* kebabMenuText(KebabMenu entry);

class MainPageController : public QObject {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);
  ~MainPageController() override;

  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  DevicePtr device() const { return m_device; }

  // `open` shows the dialog and completes when it closes, with its result.
  QCoro::Task<void> runPortNames(std::function<QCoro::Task<std::optional<Json>>()> open);
  QCoro::Task<void> runPresetNames(std::function<QCoro::Task<std::optional<Json>>()> open);

  QCoro::Task<void> handleLifecycle(AppLifecycleState state);
  void dispose();
  bool disposed() const { return m_disposed; }

 Q_SIGNALS:
  void redrawRequested();
  void lifecycleHandled(brelo::AppLifecycleState state);

 private:
  bool mounted() const { return !m_disposed && isMounted(m_context); }

  DevicePtr m_device;
  QPointer<PageContext> m_context;
  QMetaObject::Connection m_lifecycle;
  bool m_disposed = false;
};

}  // namespace brelo::kx579
