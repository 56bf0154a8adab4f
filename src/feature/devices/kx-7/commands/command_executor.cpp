#include "feature/devices/kx-7/commands/command_executor.h"

#include "common/json.h"
#include "feature/devices/kx-7/commands/command_errors.h"

namespace brelo::kx7 {

CommandExecutor::ReauthMacroRunner CommandExecutor::reauthMacroRunner;
CommandExecutor::ReauthCommandRunner CommandExecutor::reauthCommandRunner;
std::shared_ptr<VariableManager> CommandExecutor::liveVariables;
std::optional<int> CommandExecutor::activeLayoutDeviceId;

CommandExecutor::Timings& CommandExecutor::timings() {
  static Timings t;
  return t;
}

// Placeholder until the queue lands.
QCoro::Task<QString> CommandExecutor::queue(LayoutCommandPtr, std::optional<QString>, std::optional<int>) {
  throw CommandError(QStringLiteral("not available yet"));
  co_return QString();
}

QCoro::Task<QString> CommandExecutor::execute(LayoutCommandPtr, std::optional<QString>, std::optional<int>) {
  throw CommandError(QStringLiteral("not available yet"));
  co_return QString();
}

int CommandExecutor::queueLength() { return 0; }
bool CommandExecutor::isBlockedWaitingReauth() { return false; }

Json CommandExecutor::executionState(int deviceId, const QString& host) {
  return Json{{"deviceId", deviceId}, {"host", host}, {"queueLength", queueLength()},
              {"blockedWaitingReauth", isBlockedWaitingReauth()}};
}

std::optional<Json> CommandExecutor::liveVariableValue(const QString&) { return std::nullopt; }
bool CommandExecutor::setLiveVariableValue(const QString&, const Json&) { return false; }

void CommandExecutor::resetForTests() {
  reauthMacroRunner = nullptr;
  reauthCommandRunner = nullptr;
  liveVariables.reset();
  activeLayoutDeviceId.reset();
  timings() = Timings{};
}

}  // namespace brelo::kx7
