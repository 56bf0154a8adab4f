#pragma once
// KX-965 main page without a window: its own driver with the route's record
// (a driver in the route is not taken), the poll under "main_page", the
// shown tab, a login again on resume, and the close that keeps the status
// map in the record's `portnamelist`.
#include <functional>
#include <memory>

#include <QPointer>
#include <QCoroTask>

#include "common/refresh_timer.h"
#include "feature/devices/local_model/family_page_controller.h"

namespace brelo::kx965 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

inline constexpr const char* kMainPollTag = "main_page";
inline constexpr const char* kTabTexts[] = {"Wall", "Video", "Audio", "Settings"};
enum class Tab { wall = 0, video = 1, audio = 2, settings = 3 };

class MainPageController : public FamilyDriverController<Device> {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  std::chrono::milliseconds refreshPeriod = kDefaultRefreshPeriod;
  // Saves the record on close; default DeviceData::updateDevice.
  FamilyRecordSaver recordSaver;

  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);
  QCoro::Task<void> handleLifecycle(AppLifecycleState state) override;

 protected:
  void disposeDriver() override;
};

}  // namespace brelo::kx965
