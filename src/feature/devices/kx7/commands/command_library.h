#pragma once
// The KX-7 device's built-in command lists as layout commands, so that they
// sit in one command map with the layout's own commands.
#include <QList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/command.h"

namespace brelo::kx7 {

class Device;

class CommandLibrary {
 public:
  // {"tcp": the device's TCP list, "rs232": its RS-232 list}. A list that
  // cannot be read is logged and left out; never raises.
  static Json extractDeviceCommands(const Device& device);
  // One device command per entry of a map-valued "tcp" (id "tcp_" + name,
  // with the entry's map as parameters), then of a map-valued "rs232" (id
  // "rs232_" + name). Other keys and non-map sections give nothing.
  static QList<LayoutCommandPtr> convertToLayoutCommands(const Json& map);
};

}  // namespace brelo::kx7
