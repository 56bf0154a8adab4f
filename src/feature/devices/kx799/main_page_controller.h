#pragma once
// KX-799 main page without a window: the route's driver (or its own) with the
// route's record and its saved maps, the poll under "main", the shown tab,
// the application lifecycle, and the close that keeps ports, presets and the
// settings (with the chosen transport) in the record.
#include <chrono>
#include <functional>
#include <memory>

#include <QPointer>
#include <QCoroTask>

#include "common/refresh_timer.h"
#include "feature/devices/local_model/family_page_controller.h"

namespace brelo::kx799 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

inline constexpr const char* kMainPollTag = "main";
inline constexpr const char* kTabTexts[] = {"Video", "Audio", "Input", "CEC"};
enum class Tab { video = 0, audio = 1, input = 2, cec = 3 };

class MainPageController : public FamilyDriverController<Device> {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  std::chrono::milliseconds refreshPeriod = kDefaultRefreshPeriod;
  // Saves the record on close; default DeviceData::updateDevice.
  FamilyRecordSaver recordSaver;

  void start(const DeviceRouteArgs& args, QPointer<PageContext> context);

 protected:
  void disposeDriver() override;
};

}  // namespace brelo::kx799
