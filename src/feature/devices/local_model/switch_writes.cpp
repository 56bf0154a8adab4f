#include "feature/devices/local_model/switch_writes.h"

#include "common/device_driver.h"

namespace brelo::multi_switch {

CommandQueue* SwitchWrites::queue() const { return driver()->commandQueue(); }

}  // namespace brelo::multi_switch
