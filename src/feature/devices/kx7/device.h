#pragma once
// KX-7 control panel: the driver the login dispatch, the page lifecycle and
// the user lock work with. It has no protocol of its own: it logs in without
// device traffic and is never polled; it carries the record, the maps the
// shared page code expects and the two built-in command lists.
#include <memory>

#include "common/basic_driver.h"
#include "common/json_fwd.h"

namespace brelo::kx7 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX-7"};

class Device : public NoLoginDriver {
 public:
  Device();
  ~Device() override;

  Json userLockableMap() const override;

  // Answers the settings as they are; on the demo address it bumps the
  // given device's refresh counter so demo pages still redraw.
  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  // Both answer the current maps unchanged.
  Json parsePorts(const Json& settings) override;
  bool hasParsePresets() const override { return true; }
  Json parsePresets(const Json& settings) override;

  // Built-in command lists: TCP command name to its parameter map, RS-232
  // command name to any value. Empty unless a caller fills them.
  Json& tcp();
  const Json& tcp() const;
  Json& rs232();
  const Json& rs232() const;

 private:
  struct Builtins;
  std::unique_ptr<Builtins> m_builtins;
};

}  // namespace brelo::kx7
