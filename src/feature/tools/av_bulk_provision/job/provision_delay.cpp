#include "feature/tools/av_bulk_provision/job/provision_delay.h"

#include "common/async/precise_timer.h"

namespace brelo::avbp {

ProvisionDelay preciseProvisionDelay() {
  return [](std::chrono::milliseconds d) -> QCoro::Task<void> { co_await preciseSleep(d); };
}

}  // namespace brelo::avbp
