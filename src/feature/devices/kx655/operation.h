#pragma once
// The logic of the KX-655 operation page: outputs picked first, then an
// input routes them all; unlink and select all. Routes stay within one
// switch: an output takes the input's number on its own switch.
#include <memory>

#include <QCoroTask>

#include "common/json_fwd.h"

namespace brelo::kx655 {

class Device;

inline constexpr int kOperationPauseMs = 2000;

// Picks the output entry, or drops it when picked already.
void tapOutput(Device& device, const Json& entry);
// Routes every picked output to the input `entry` and writes the routing;
// nothing happens with nothing picked. The picks are emptied after the write.
QCoro::Task<void> tapInput(std::shared_ptr<Device> device, Json entry, int pauseMs = kOperationPauseMs);
// Removes the routes of the picked outputs and writes the routing.
QCoro::Task<void> unlinkSelected(std::shared_ptr<Device> device, int pauseMs = kOperationPauseMs);
// Picks every output (hidden ones too), or none when all are picked.
void selectAll(Device& device);

}  // namespace brelo::kx655
