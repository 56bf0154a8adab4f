#pragma once
// KX-799 main page without a window: the route's driver (or its own) with the
// route's record and its saved maps, the poll under "main", the shown tab,
// the application lifecycle, and the close that keeps ports, presets and the
// settings (with the chosen transport) in the record.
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

namespace brelo::kx799 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

inline constexpr const char* kMainPollTag = "main";
inline constexpr const char* kTabTexts[] = {"Video", "Audio", "Input", "CEC"};
enum class Tab { video = 0, audio = 1, input = 2, cec = 3 };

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

 private:
  DevicePtr m_device;
  QPointer<PageContext> m_context;
  QMetaObject::Connection m_lifecycle;
  int m_tab = 0;
  bool m_disposed = false;
};

}  // namespace brelo::kx799
