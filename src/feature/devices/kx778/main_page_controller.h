#pragma once
// KX-778 main page without a window: the standard page start (the route's
// logged-in driver or a fresh one, the record's saved maps, the poll under
// the record's tag), the shown tab, the application lifecycle, and the
// standard close.
#include <memory>

#include <QPointer>

#include "feature/devices/local_model/family_page_controller.h"

namespace brelo::kx778 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

inline constexpr const char* kTabTexts[] = {"Routing", "IO Settings", "Audio"};
enum class Tab { routing = 0, ioSettings = 1, audio = 2 };

class MainPageController : public FamilyDriverController<Device> {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);
};

}  // namespace brelo::kx778
