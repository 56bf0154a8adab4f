#pragma once
// The in-development page without its widgets: the standard lifecycle over
// the in-development driver, and its texts.
#include "common/standard_device_page.h"
#include "feature/devices/in_development/device.h"

namespace brelo::inDevelopment {

inline constexpr const char* kNotice = "This feature is in development.";
inline constexpr const char* kBackButton = "Back to Home";
inline constexpr const char* kHomeRoute = "/";

class MainPageController : public StandardDevicePage {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr)
      : StandardDevicePage([] { return std::make_shared<Device>(); }, parent) {}
  QString title() const { return device() ? device()->item.tag : QString(); }
};

}  // namespace brelo::inDevelopment
