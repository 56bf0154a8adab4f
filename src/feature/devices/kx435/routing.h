#pragma once
// The KX-435 routing page without a window: a source choice made in the
// driver's state at once and sent as a "matrix=" line, and the POC switches
// of outputs 1 to 4; every line goes through postSetting, which reports it.
#include <QCoroTask>

#include "feature/devices/kx435/device.h"

namespace brelo::kx435 {

// `row` 0..3, `input` the 0-based input; waits out the one-second hold of the poll.
QCoro::Task<void> chooseSource(DevicePtr device, int row, int input);
void switchPoc(const DevicePtr& device, int row, bool on);
// Output `row`'s source, none when it has none.
std::optional<int> sourceOf(const Device& device, int row);

}  // namespace brelo::kx435
