#include "feature/devices/kx7/macros/macro_engine.h"

#include <chrono>
#include <exception>

#include <QCoroTimer>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/command_errors.h"
#include "feature/devices/kx7/macros/macro_default_services.h"
#include "feature/devices/kx7/macros/macro_placeholders.h"
#include "feature/devices/kx7/macros/macro_values.h"
#include "feature/devices/kx7/macros/response_parser.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "common/async/precise_timer.h"

namespace brelo::kx7 {

namespace {
const QString kEngineSetOpSet = QStringLiteral("set");
const QString kEngineSetOpIncrement = QStringLiteral("increment");
const QString kEngineSetOpDecrement = QStringLiteral("decrement");
const QString kEngineSetOpCopy = QStringLiteral("copy");
const QString kEngineStepPageJump = QStringLiteral("pageJump");
const QString kEngineLoopFor = QStringLiteral("for");

QString engineSetStepLabel(qsizetype i) { return QStringLiteral("MacroEngine: setVariable step[%1]").arg(i); }
}  // namespace

std::shared_ptr<MacroEngine> MacroEngine::create(Options options) {
  return std::shared_ptr<MacroEngine>(new MacroEngine(std::move(options)));
}

MacroEngine::MacroEngine(Options options)
    : m_variableManager(std::move(options.variableManager)),
      m_commands(std::move(options.commands)),
      m_deviceIp(std::move(options.deviceIp)),
      m_devicePort(options.devicePort),
      m_macros(std::move(options.macros)),
      m_onPageJump(std::move(options.onPageJump)),
      m_services(withDefaultMacroServices(std::move(options.services))) {}

MacroEngine::~MacroEngine() = default;

bool MacroEngine::isMacroInProgress(const QString& macroId) const { return m_inProgress.contains(macroId); }

void MacroEngine::invalidate() { m_isValid = false; }

JsonPtr MacroEngine::wholeNumberAsInt(const JsonPtr& value) {
  if (!value || !value->is_number_float()) return value;
  return makeJsonPtr(macroWholeNumberAsInt(*value));
}

bool MacroEngine::storeHas(const QString& id) const { return m_variableManager && m_variableManager->contains(id); }

QCoro::Task<bool> MacroEngine::executeMacro(QString macroId, MacroCallStack callStack) {
  // A running macro keeps its engine alive when the owner lets go of it.
  const auto self = shared_from_this();
  if (!m_isValid) co_return false;
  if (!callStack) callStack = std::make_shared<QSet<QString>>();
  if (callStack->contains(macroId)) {
    debugLog(QStringLiteral("MacroEngine: cycle detected at ") + macroId);
    co_return false;
  }
  const LayoutMacroPtr macro = m_macros.value(macroId);
  if (!macro || !macro->enabled) {
    debugLog(QStringLiteral("Macro ") + macroId + QStringLiteral(" not found or disabled"));
    co_return false;
  }
  if (macro->disableIfInProgress && m_inProgress.contains(macroId)) {
    debugLog(QStringLiteral("Macro ") + macroId + QStringLiteral(" already in progress, skipping"));
    co_return true;
  }
  m_inProgress.insert(macroId);
  callStack->insert(macroId);

  auto locals = std::make_shared<MacroLocals>();
  auto placeholders = std::make_shared<MacroPlaceholderMap>();
  for (const MacroVariablePtr& variable : macro->variables) {
    if (!variable) continue;
    locals->insert(variable->id, wholeNumberAsInt(variable->initialValue));
    if (variable->placeholderName) {
      const QString name = variable->placeholderName->trimmed();
      if (!name.isEmpty()) placeholders->insert(name, variable->id);
    }
  }

  bool result = false;
  std::exception_ptr error;
  try {
    result = co_await runSteps(macro->steps, locals, placeholders, callStack);
  } catch (...) {
    error = std::current_exception();
  }
  callStack->remove(macroId);
  m_inProgress.remove(macroId);
  if (error) std::rethrow_exception(error);
  co_return result;
}

QCoro::Task<bool> MacroEngine::runSteps(MacroStepList steps, std::shared_ptr<MacroLocals> locals,
                                        std::shared_ptr<MacroPlaceholderMap> placeholders, MacroCallStack callStack) {
  const auto self = shared_from_this();
  bool result = true;
  for (qsizetype i = 0; i < steps.size(); ++i) {
    const MacroStepPtr step = steps.at(i);
    if (!m_isValid) co_return false;
    if (!step) continue;

    if (step->condition) {
      const QString variableId = step->condition->variableId.trimmed();
      JsonPtr value;
      if (storeHas(variableId)) {
        value = m_variableManager->getVariableValue(variableId);
      } else if (!variableId.isEmpty() && locals->contains(variableId)) {
        value = locals->value(variableId);
      } else {
        debugLog(QStringLiteral("Variable ") + variableId + QStringLiteral(" not found"));
        co_return false;
      }
      if (!step->condition->evaluate(value)) {
        debugLog(QStringLiteral("Condition not met, skipping step"));
        continue;
      }
    }

    if (step->delayMs && *step->delayMs > 0) {
      co_await preciseSleep(std::chrono::milliseconds(*step->delayMs));
      if (!m_isValid) co_return false;
    }

    if (step->loopType == kEngineLoopFor && step->loopCount && *step->loopCount > 0 && step->bodySteps &&
        !step->bodySteps->isEmpty()) {
      const std::optional<bool> loopOk = co_await runForLoop(step, locals, placeholders, callStack);
      if (!loopOk) co_return false;
      if (!*loopOk) result = false;
      continue;
    }

    if (step->setVariableId) {
      const QString destination = step->setVariableId->trimmed();
      if (destination.isEmpty()) {
        debugLog(engineSetStepLabel(i) + QStringLiteral(" empty destination id"));
        result = false;
        continue;
      }
      const QString operation = step->setVariableOperation.value_or(kEngineSetOpSet).trimmed().toLower();
      if (!applySetVariableStep(*locals, destination, step->setVariableValue, operation, step->setVariableSourceId,
                                i)) {
        result = false;
      }
      continue;
    }

    if (step->stepType == kEngineStepPageJump) {
      if (!m_isValid) co_return false;
      const QString target = step->targetPageId.value_or(QString()).trimmed();
      if (target.isEmpty()) {
        debugLog(QStringLiteral("MacroEngine: pageJump step missing targetPageId"));
        result = false;
      } else if (!m_onPageJump || !m_onPageJump(target)) {
        result = false;
      }
      if (result) {
        // Let the page that was just shown build before the next step runs.
        co_await preciseSleep(std::chrono::milliseconds(0));
        if (!m_isValid) co_return false;
      }
      continue;
    }

    if (step->isTcpDialogStep()) {
      try {
        co_await m_services.runTcpDialogStep(step, m_variableManager, m_commands, m_deviceIp, m_devicePort);
      } catch (const std::exception& e) {
        debugLog(QStringLiteral("Error executing TCP dialog step ") + step->stepType.value_or(QString()) +
                 QStringLiteral(": ") + failureText(e));
        result = false;
      }
      if (!m_isValid) co_return false;
      continue;
    }

    if (step->commandId) {
      const std::optional<bool> commandOk = co_await runCommandStep(step, locals, placeholders);
      if (!commandOk) co_return false;
      if (!*commandOk) result = false;
      continue;
    }

    if (step->macroId && !step->macroId->isEmpty()) {
      if (!co_await executeMacro(*step->macroId, callStack)) result = false;
      if (!m_isValid) co_return false;
      continue;
    }
  }
  co_return result;
}

QCoro::Task<std::optional<bool>> MacroEngine::runForLoop(MacroStepPtr step, std::shared_ptr<MacroLocals> locals,
                                                         std::shared_ptr<MacroPlaceholderMap> placeholders,
                                                         MacroCallStack callStack) {
  const auto self = shared_from_this();
  const qint64 start = step->loopStart.value_or(0);
  const qint64 increment = step->loopStep.value_or(1);
  const QString loopVariableId = step->loopVariableId.value_or(QString()).trimmed();
  if (!loopVariableId.isEmpty()) writeVariableValue(loopVariableId, makeJsonPtr(Json(start)), *locals);

  bool ok = true;
  for (qint64 j = 1; j <= *step->loopCount; ++j) {
    if (!m_isValid) co_return std::nullopt;
    if (!co_await runSteps(*step->bodySteps, locals, placeholders, callStack)) ok = false;
    if (!m_isValid) co_return std::nullopt;
    if (loopVariableId.isEmpty()) continue;
    const std::optional<double> current = macroNumberOf(resolveVariableValue(loopVariableId, *locals));
    const double next = current ? *current + static_cast<double>(increment)
                                : static_cast<double>(start) + static_cast<double>(increment) * static_cast<double>(j);
    writeVariableValue(loopVariableId, makeJsonPtr(macroWholeNumberAsInt(Json(next))), *locals);
  }
  co_return ok;
}

QCoro::Task<std::optional<bool>> MacroEngine::runCommandStep(MacroStepPtr step, std::shared_ptr<MacroLocals> locals,
                                                             std::shared_ptr<MacroPlaceholderMap> placeholders) {
  const auto self = shared_from_this();
  const LayoutCommandPtr base = m_commands.value(*step->commandId);
  if (!base) co_return false;
  try {
    JsonPtr parameters = step->parameters ? makeJsonPtr(*step->parameters) : nullptr;
    const QString payloadText = macroCommandPayloadText(*base);
    const PlaceholderOverrides bindings = buildEffectiveMacroBindings(
        base->httpAdvancedRequest, *placeholders, payloadText, step->placeholderOverrides.get(), base->target);
    const JsonPtr overrides = resolveMacroCommandTemplateOverrides(*base, bindings, *locals, m_variableManager);
    if (overrides) {
      if (!parameters || !parameters->is_object()) parameters = makeJsonPtr(Json::object());
      for (const auto& [key, value] : overrides->items()) (*parameters)[key] = value;
    }
    const LayoutCommandPtr command = LayoutCommand::applyOverrides(base, parameters);
    const QString reply =
        co_await m_services.queueCommand(command, m_deviceIp, command->port ? command->port : m_devicePort);
    if (!m_isValid) co_return std::nullopt;
    if (step->responseParsingRules && step->responseParsingRules->is_object() &&
        !step->responseParsingRules->empty()) {
      ResponseParser(m_variableManager).parseAndUpdate(reply, *step->responseParsingRules);
    }
    co_return true;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error executing command ") + *step->commandId + QStringLiteral(": ") + failureText(e));
    co_return false;
  }
}

bool MacroEngine::applySetVariableStep(MacroLocals& locals, const QString& destinationId, const JsonPtr& value,
                                       const QString& operation, const std::optional<QString>& sourceId,
                                       qsizetype stepIndex) {
  QString op = operation;
  if (op != kEngineSetOpSet && op != kEngineSetOpIncrement &&
      op != kEngineSetOpDecrement && op != kEngineSetOpCopy) {
    debugLog(engineSetStepLabel(stepIndex) + QStringLiteral(" unknown operation \"") + operation +
             QStringLiteral("\" (dest=") + destinationId + QStringLiteral("); treating as set"));
    op = kEngineSetOpSet;
  }
  JsonPtr newValue;
  if (op == kEngineSetOpCopy) {
    const QString source = sourceId.value_or(QString()).trimmed();
    if (source.isEmpty()) {
      debugLog(engineSetStepLabel(stepIndex) + QStringLiteral(" copy missing setVariableSourceId (dest=") + destinationId +
               QStringLiteral(")"));
      return false;
    }
    if (!storeHas(source) && !locals.contains(source)) {
      debugLog(engineSetStepLabel(stepIndex) + QStringLiteral(" unknown source \"") + source +
               QStringLiteral("\" (tried layout then macro context; dest=") + destinationId + QStringLiteral(")"));
      return false;
    }
    newValue = resolveVariableValue(source, locals);
  } else if (op == kEngineSetOpSet) {
    newValue = wholeNumberAsInt(value);
  } else {
    const double current = macroNumberOf(resolveVariableValue(destinationId, locals)).value_or(0.0);
    const double amount = macroNumberOf(value).value_or(1.0);
    const double next = op == kEngineSetOpIncrement ? current + amount : current - amount;
    newValue = makeJsonPtr(macroWholeNumberAsInt(Json(next)));
  }
  writeVariableValue(destinationId, newValue, locals);
  return true;
}

JsonPtr MacroEngine::resolveVariableValue(const QString& id, const MacroLocals& locals) const {
  if (storeHas(id)) return m_variableManager->getVariableValue(id);
  return locals.value(id);
}

void MacroEngine::writeVariableValue(const QString& id, const JsonPtr& value, MacroLocals& locals) {
  if (storeHas(id)) {
    m_variableManager->setVariableValue(id, value);
    return;
  }
  locals.insert(id, wholeNumberAsInt(value));
}

}  // namespace brelo::kx7
