#pragma once
// KX-734 multi-unit AV network switch: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; its protocol client is still to come, so its login refuses.
#include "common/basic_driver.h"
#include "common/command_queue.h"

namespace brelo::kx734 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX734"};

class Device : public PendingDriver {
 public:
  Device();
  Json userLockableMap() const override;
  CommandQueue* commandQueue() override { return &m_commandQueue; }

 private:
  CommandQueue m_commandQueue;
};

}  // namespace brelo::kx734
