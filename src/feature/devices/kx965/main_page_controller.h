#pragma once
// KX-965 main page without a window: its own driver with the route's record
// (a driver in the route is not taken), the poll under "main_page", the
// shown tab, a login again on resume, and the close that keeps the status
// map in the record's `portnamelist`.
#include <functional>
#include <memory>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QCoroTask>

#include "common/app_lifecycle.h"
#include "common/page_lifecycle.h"
#include "common/refresh_timer.h"

namespace brelo::kx965 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

inline constexpr const char* kMainPollTag = "main_page";
inline constexpr const char* kTabTexts[] = {"Wall", "Video", "Audio", "Settings"};
enum class Tab { wall = 0, video = 1, audio = 2, settings = 3 };

class MainPageController : public QObject {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);
  ~MainPageController() override;

  std::chrono::milliseconds refreshPeriod = kDefaultRefreshPeriod;
  // Saves the record on close; default DeviceData::updateDevice.
  std::function<QCoro::Task<bool>(DeviceItem)> recordSaver;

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

}  // namespace brelo::kx965
