#pragma once
// Routing edits of the mixer pages: a crosspoint tap of the routing table
// and an input button of a group page's selector. Each edits the output's
// "in" list in the driver's ports at once, then sends one command in the
// device's command set on a fresh connection, with polling paused meanwhile.
#include <memory>
#include <optional>

#include <QPointer>
#include <QCoroTask>

#include "common/device_driver.h"

namespace brelo::kx371 {

class Device;

enum class RouteOutcome {
  sent,               // the command went out
  failed,             // it did not reach the mixer (the page shows the message)
  refused,            // unknown command set: nothing changed, nothing sent
  nothingToDo,        // no output selected, or no record for it
};

// The routing table's crosspoint of output index `o` and input index `i`,
// drawn as `routed`.
QCoro::Task<RouteOutcome> tapCrosspoint(std::shared_ptr<Device> device, int o, int i, bool routed,
                                        QPointer<PageContext> context);
// A group page's input button (`inputId` 1-based) for the selected output (1-based).
QCoro::Task<RouteOutcome> routeInputToSelectedOutput(std::shared_ptr<Device> device, std::optional<int> selectedOutputId,
                                                     int inputId, QPointer<PageContext> context);

// Whether output record `outputKey` has input index `i` in its "in" list.
bool isRouted(const Json& ports, const std::string& outputKey, int i);

}  // namespace brelo::kx371
