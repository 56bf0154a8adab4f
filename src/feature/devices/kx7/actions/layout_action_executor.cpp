#include "feature/devices/kx7/actions/layout_action_executor.h"

#include <chrono>

#include <QCoroTimer>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_template_resolver.h"
#include "feature/devices/kx7/macros/macro_default_services.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "common/async/precise_timer.h"

namespace brelo::kx7 {

struct LayoutActionExecutor::State {
  Options options;
};

LayoutActionExecutor::LayoutActionExecutor(Options options) {
  if (!options.queueCommand) options.queueCommand = defaultQueueCommand();
  m_state = std::make_shared<const State>(State{std::move(options)});
}

QCoro::Task<bool> LayoutActionExecutor::execute(LayoutActionItem item) const { return executeWith(m_state, std::move(item)); }

QCoro::Task<bool> LayoutActionExecutor::executeWith(std::shared_ptr<const State> state, LayoutActionItem item) {
  const Options& o = state->options;
  bool applied = false;
  bool ok = true;

  if (item.hasSetVariable()) {
    // The id as stored, and the value as stored: no coercion to the type.
    const LayoutVariablePtr variable = o.variableManager ? o.variableManager->getVariable(*item.setVariableId) : nullptr;
    if (!variable) {
      ok = false;
    } else {
      variable->setValue(*item.setVariableValue);
    }
    applied = true;
  }

  const QString pageId = item.targetPageId.value_or(QString()).trimmed();
  if (!pageId.isEmpty()) {
    if (o.onPageJump && o.onPageJump(pageId)) {
      co_await preciseSleep(std::chrono::milliseconds(0));
    } else {
      ok = false;
    }
    applied = true;
  }

  if (item.openDeviceId && *item.openDeviceId >= 0) {
    if (!o.openDevice) {
      ok = false;
    } else {
      try {
        if (!co_await o.openDevice(*item.openDeviceId)) ok = false;
      } catch (...) {
        ok = false;
      }
    }
    applied = true;
  }

  if (item.macroId && !item.macroId->isEmpty()) {
    if (!o.macroEngine) {
      ok = false;
    } else {
      try {
        if (!co_await o.macroEngine->executeMacro(*item.macroId)) ok = false;
      } catch (...) {
        ok = false;
      }
    }
    applied = true;
  }

  if (item.commandId && !item.commandId->isEmpty()) {
    if (!co_await _executeCommand(state, item)) ok = false;
    applied = true;
  }

  co_return applied && ok;
}

QCoro::Task<bool> LayoutActionExecutor::_executeCommand(std::shared_ptr<const State> state, LayoutActionItem item) {
  const Options& o = state->options;
  LayoutCommandPtr command = o.commands.value(*item.commandId);
  if (!command) co_return false;
  try {
    const Json& overrides = *item.parameterOverrides;
    const bool hasOverrides = overrides.is_object() && !overrides.empty();
    if (hasOverrides) command = LayoutCommand::applyOverrides(command, overrides);
    command = applyLayoutCommandPlaceholderResolution(command, hasOverrides ? &overrides : nullptr, nullptr,
                                                      o.variableManager.get());
    if (!command->hasExecutionTarget(o.deviceIp)) co_return false;
    co_await o.queueCommand(command, o.deviceIp, command->port);
    co_return true;
  } catch (...) {
    co_return false;
  }
}

}  // namespace brelo::kx7
