#include "feature/devices/kx7/components/queued_command.h"

#include "common/command_errors.h"
#include "common/debug_log.h"

namespace brelo::kx7 {

QCoro::Task<bool> queueControlCommand(QueueCommandFn queue, LayoutCommandPtr command, std::optional<QString> deviceIp,
                                      QString failureLog) {
  const std::optional<qint64> port = command->port;
  try {
    co_await queue(command, deviceIp, port);
    co_return true;
  } catch (...) {
    debugLog(failureLog + kx7::failureText(std::current_exception()));
  }
  co_return false;
}

}  // namespace brelo::kx7
