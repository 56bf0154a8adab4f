#pragma once
// A control's one command through the command queue, its outcome a value.
#include <optional>

#include <QString>
#include <QCoroTask>

#include "feature/devices/kx7/macros/macro_engine.h"

namespace brelo::kx7 {

// Queues `command` for its own port: true when it went out; false when it
// failed, with `failureLog` and the failure in the debug log.
QCoro::Task<bool> queueControlCommand(QueueCommandFn queue, LayoutCommandPtr command, std::optional<QString> deviceIp,
                                      QString failureLog);

}  // namespace brelo::kx7
