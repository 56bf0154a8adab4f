#include "feature/devices/local_model/switch_writes.h"

#include "common/device_driver.h"

namespace brelo::multi_switch {

QString outputRoutingKey(int switchId, int output) {
  return QStringLiteral("updatePortVlanMembership_%1_%2").arg(switchId).arg(output);
}

CommandQueue* SwitchWrites::queue() const { return driver()->commandQueue(); }

}  // namespace brelo::multi_switch
