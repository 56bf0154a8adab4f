#pragma once
// The in-development kind ("10000"): a product whose pages are not built
// yet. Its driver answers the whole contract without device traffic, so its
// page is the smallest complete example of the standard lifecycle.
#include "common/device_driver.h"

namespace brelo::inDevelopment {

inline constexpr const char* kMainRoute = "/MainPageinDevelopment";
inline constexpr const char* kKindId = "10000";

class Device : public DeviceDriver {
 public:
  Device();
  QString kindId() const override { return QString::fromLatin1(kKindId); }
  QCoro::Task<ConnResult> login(DeviceItem item) override;
  bool hasGetAllSettings() const override { return true; }
  // Its settings as they are; a demo record also redraws.
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  Json parsePorts(const Json& settings) override;
  bool hasParsePresets() const override { return true; }
  Json parsePresets(const Json& settings) override;
};

}  // namespace brelo::inDevelopment
