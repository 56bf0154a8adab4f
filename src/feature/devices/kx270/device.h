#pragma once
// KX-270 multi-unit AV network switch on a form web UI: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; its protocol client is still to come, so its login refuses.
#include "common/basic_driver.h"
#include "common/command_queue.h"

namespace brelo::kx270 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX270"};

class Device : public PendingDriver {
 public:
  Device();
  Json userLockableMap() const override;
  CommandQueue* commandQueue() override { return &m_commandQueue; }

 private:
  CommandQueue m_commandQueue;
};

}  // namespace brelo::kx270
