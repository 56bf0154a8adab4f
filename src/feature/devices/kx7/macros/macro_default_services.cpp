#include "feature/devices/kx7/macros/macro_default_services.h"

#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/macros/tcp_dialog_runner.h"

namespace brelo::kx7 {

QueueCommandFn defaultQueueCommand() {
  return [](LayoutCommandPtr command, std::optional<QString> deviceIp,
            std::optional<qint64> port) -> QCoro::Task<QString> {
    return CommandExecutor::queue(std::move(command), std::move(deviceIp),
                                  port ? std::optional<int>(static_cast<int>(*port)) : std::nullopt);
  };
}

MacroEngineServices withDefaultMacroServices(MacroEngineServices services) {
  if (!services.queueCommand) services.queueCommand = defaultQueueCommand();
  if (!services.runTcpDialogStep) services.runTcpDialogStep = runTcpDialogStepOnSharedPools;
  return services;
}

}  // namespace brelo::kx7
