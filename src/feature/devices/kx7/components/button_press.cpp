#include "feature/devices/kx7/components/button_press.h"

#include <QDateTime>
#include <QStringList>

#include <nlohmann/json.hpp>

#include "common/command_errors.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx7/commands/dropdown_command_helpers.h"
#include "feature/devices/kx7/macros/macro_default_services.h"
#include "feature/devices/kx7/variables/variable_option_matching.h"

namespace brelo::kx7 {

namespace {

const QString kResolvedName = QStringLiteral("Resolved Command");
const QString kNoTargetGroup = QStringLiteral("LayoutButton: Cannot execute command - no target IP specified (group: ");
const QString kNoTargetCommand = QStringLiteral("LayoutButton: Cannot execute command ");
const QString kNoTargetSuffix = QStringLiteral(" - no target IP specified");
const QString kMacroError = QStringLiteral("Error executing macro: ");
const QString kCommandError = QStringLiteral("Error executing command: ");

bool nonEmpty(const std::optional<QString>& s) { return s && !s->isEmpty(); }

// The group's custom values with the component's over them.
Json mergedMappings(const ButtonGroup* group, const Json& own) {
  Json merged = Json::object();
  if (group && group->customValueMappings && group->customValueMappings->is_object())
    for (auto it = group->customValueMappings->begin(); it != group->customValueMappings->end(); ++it)
      merged[it.key()] = it.value();
  if (own.is_object())
    for (auto it = own.begin(); it != own.end(); ++it) merged[it.key()] = it.value();
  return merged;
}


QString textOrNull(const std::optional<QString>& s) { return s ? *s : QStringLiteral("null"); }

}  // namespace

LayoutButtonInputs layoutButtonInputsFor(const ControlEnvironment& env, std::shared_ptr<const ButtonComponent> component,
                                         const QList<ComponentPtr>& pageComponents) {
  LayoutButtonInputs in;
  in.component = component;
  in.deviceIp = env.deviceIp;
  in.macroEngine = env.macroEngine;
  in.isEditMode = env.isEditMode;
  in.showFeedbackBubbles = env.showFeedbackBubbles;
  in.variableManager = env.variableManager;
  if (!component) return in;
  in.group = env.groupOf(component->id, pageComponents);
  if (in.group) {
    const GroupIndexValues* stored = component->groupIndexValues ? &*component->groupIndexValues : nullptr;
    in.componentIndexValues = computeGroupComponentIndexValues(component->id, *in.group, stored);
    in.command = env.command(component->overrideCommandId);
    if (!in.command) in.command = env.command(in.group->sharedCommandId);
  }
  if (!in.command) in.command = env.command(component->commandId);
  in.macro = env.macro(component->macroId);
  // A group's shared variable binds its members even while it is unknown:
  // a member never falls back to a variable of its own then.
  if (in.group && nonEmpty(in.group->sharedVariableId))
    in.variable = env.variable(in.group->sharedVariableId);
  else
    in.variable = env.variable(component->variableId);
  if (component->selectionValue) {
    in.selectionValue = component->selectionValue;
  } else if (nonEmpty(component->activeValue)) {
    in.selectionValue = component->activeValue;
  } else if (in.group) {
    const qsizetype at = in.group->componentIds->indexOf(component->id);
    if (at >= 0) in.selectionValue = QString::number(at);
  }
  if (!in.group) in.showSelected = component->variableShowSelected;
  else in.showSelected = nonEmpty(in.group->sharedVariableId) && in.group->sharedVariableShowSelected;
  return in;
}

LayoutCommandPtr resolveLayoutCommandForCustomMappings(const LayoutCommandPtr& command, const Json* customValueMappings,
                                                       VariableManager* variableManager) {
  return applyLayoutCommandPlaceholderResolution(command, customValueMappings, nullptr, variableManager);
}

ButtonPress::ButtonPress(LayoutButtonInputs inputs, QueueCommandFn queue, std::function<qint64()> nowMs)
    : m_inputs(std::move(inputs)), m_queue(std::move(queue)), m_nowMs(std::move(nowMs)) {
  if (!m_queue) m_queue = defaultQueueCommand();
  if (!m_nowMs) m_nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

LayoutCommandPtr ButtonPress::groupedCommand(const QString& templateText) const {
  const ButtonComponent& c = *m_inputs.component;
  const ButtonGroup& g = *m_inputs.group;
  const LayoutCommand* cmd = m_inputs.command.get();
  VariableManager* vars = m_inputs.variableManager.get();
  const Json mappings = mergedMappings(&g, *c.customValueMappings);
  const CommandTemplateResolver resolver(vars);
  const TemplateValues values{&*m_inputs.componentIndexValues, &mappings};
  const QString payloadText = resolver.resolveTemplate(*g.indexMappings, templateText, values);
  std::optional<QString> advanced;
  if (cmd && nonEmpty(cmd->httpAdvancedRequest))
    advanced = resolver.resolveTemplate(*g.indexMappings, *cmd->httpAdvancedRequest, values);
  else if (cmd)
    advanced = cmd->httpAdvancedRequest;
  const QString target =
      resolveGroupTargetWithPlaceholders(cmd ? cmd->target : std::nullopt, &*c.customValueMappings,
                                         &*m_inputs.componentIndexValues, m_inputs.deviceIp, g, g.target,
                                         std::nullopt, vars);
  const Protocol protocol = cmd ? cmd->protocol : g.protocol;
  if (target.isEmpty() && protocol != Protocol::remote) {
    debugLog(kNoTargetGroup + g.name + QStringLiteral(")"));
    return nullptr;
  }
  LayoutCommand::CustomArgs a;
  QString payload = payloadText;
  if (cmd && !nonEmpty(cmd->payloadString) && nonEmpty(cmd->httpAdvancedRequest) && protocol == Protocol::http) {
    advanced = payloadText;
    payload = QString();
  }
  a.id = c.id + QStringLiteral("_resolved_") + QString::number(m_nowMs());
  a.name = cmd && !cmd->name.isEmpty() ? cmd->name : kResolvedName;
  a.protocol = protocol;
  a.payload = payload;
  a.payloadString = payload;
  a.payloadFormat = PayloadFormat::string;
  a.target = target;
  a.port = cmd && cmd->port ? cmd->port : g.port;
  a.httpAdvancedRequest = advanced;
  if (cmd) {
    a.parameters = cmd->parameters;
    a.httpHeaders = cmd->httpHeaders;
    a.httpCookies = cmd->httpCookies;
    a.reauthCommandId = cmd->reauthCommandId;
    a.reauthTriggerPattern = cmd->reauthTriggerPattern;
    a.telnetReadyPattern = cmd->telnetReadyPattern;
    a.telnetRequireReady = cmd->telnetRequireReady;
    a.requestTimeout = cmd->requestTimeout;
  }
  a.httpMethod = cmd && cmd->httpMethod ? cmd->httpMethod : g.httpMethod;
  a.connectionStrategy = cmd && cmd->connectionStrategy ? cmd->connectionStrategy : g.connectionStrategy;
  a.appendCrlf = cmd && cmd->appendCrlf ? cmd->appendCrlf : g.appendCrlf;
  a.udpFrame = cmd && cmd->udpFrame ? cmd->udpFrame : g.udpFrame;
  return LayoutCommand::custom(a);
}

LayoutCommandPtr ButtonPress::plainCommand() const {
  const ButtonComponent& c = *m_inputs.component;
  const ButtonGroup* g = m_inputs.group.get();
  const Json mappings = mergedMappings(g, *c.customValueMappings);
  IndexMappingList own;
  const IndexMappingList* indexMappings = nullptr;
  if (g) {
    indexMappings = g->indexMappings.get();
  } else if (m_inputs.componentIndexValues && !m_inputs.componentIndexValues->isEmpty()) {
    for (auto it = m_inputs.componentIndexValues->cbegin(); it != m_inputs.componentIndexValues->cend(); ++it)
      own.append(std::make_shared<IndexMapping>(it.key(), it.key(), it.value(), IndexOperationType::direct));
    indexMappings = &own;
  }
  const ComponentIndexValues* indexValues = m_inputs.componentIndexValues ? &*m_inputs.componentIndexValues : nullptr;
  return applyLayoutCommandPlaceholderResolution(m_inputs.command, &mappings, indexMappings,
                                                 m_inputs.variableManager.get(), indexValues);
}

QString ButtonPress::logBlock(const LayoutCommand& sent) const {
  const ButtonComponent& c = *m_inputs.component;
  const ButtonGroup* g = m_inputs.group.get();
  QStringList lines;
  lines << QStringLiteral("=== Button Press ===");
  lines << QStringLiteral("Button ID: %1 | Text: %2 | X: %3")
               .arg(c.id, c.text ? QStringLiteral("\"") + *c.text + QStringLiteral("\"") : QStringLiteral("N/A"),
                    QString::number(c.x));
  if (g) {
    lines << QStringLiteral("Group: %1 (%2)").arg(g->name, g->id);
    lines << QStringLiteral("Template: \"%1\"").arg(g->commandTemplate);
    lines << QStringLiteral("Group componentIds (%1 buttons):").arg(g->componentIds->size());
    for (qsizetype i = 0; i < g->componentIds->size(); ++i) {
      const QString& id = g->componentIds->at(i);
      const bool self = id == c.id;
      lines << QStringLiteral("  [%1] %2%3 %4")
                   .arg(i)
                   .arg(self ? QStringLiteral(">>> ") : QStringLiteral("    "), id,
                        self ? QStringLiteral("(THIS BUTTON)") : QString());
    }
  }
  if (m_inputs.componentIndexValues && !m_inputs.componentIndexValues->isEmpty()) {
    QStringList pairs;
    for (auto it = m_inputs.componentIndexValues->cbegin(); it != m_inputs.componentIndexValues->cend(); ++it)
      pairs << it.key() + QStringLiteral("=") + QString::number(it.value());
    lines << QStringLiteral("Index values: ") + pairs.join(QStringLiteral(", "));
  }
  lines << QStringLiteral("Command: %1 (Protocol.%2)").arg(sent.name, protocolName(sent.protocol));
  lines << QStringLiteral("Target: ") +
               (sent.port ? sent.target.value_or(QString()) + QStringLiteral(":") + QString::number(*sent.port)
                          : QStringLiteral("default"));
  if (g) {
    lines << QStringLiteral("Group Port: ") + (g->port ? QString::number(*g->port) : QStringLiteral("null"));
    lines << QStringLiteral("Command Port: ") +
                 (m_inputs.command && m_inputs.command->port ? QString::number(*m_inputs.command->port)
                                                             : QStringLiteral("null"));
    lines << QStringLiteral("Device Port: null");
    lines << QStringLiteral("Final Port: ") + (sent.port ? QString::number(*sent.port) : QStringLiteral("null"));
  }
  lines << QStringLiteral("Connection Strategy: ") +
               (sent.connectionStrategy ? connectionStrategyName(*sent.connectionStrategy)
                                        : QStringLiteral("default (persistent)"));
  lines << QStringLiteral("Reauth: reauthCommandId=%1, reauthTriggerPattern=%2, telnetReadyPattern=%3")
               .arg(textOrNull(sent.reauthCommandId), textOrNull(sent.reauthTriggerPattern),
                    textOrNull(sent.telnetReadyPattern));
  if (sent.payloadFormat == PayloadFormat::string && sent.payloadString)
    lines << QStringLiteral("Payload: \"%1\"").arg(*sent.payloadString);
  else
    lines << QStringLiteral("Payload (hex): ") + sent.payload;
  return lines.join(QLatin1Char('\n'));
}

ButtonPress::Plan ButtonPress::plan() const {
  Plan plan;
  if (!m_inputs.component) return plan;
  const ButtonComponent& c = *m_inputs.component;
  // 1. The variable write happens whatever follows.
  if (m_inputs.variable && m_inputs.selectionValue) m_inputs.variable->setValue(Json(*m_inputs.selectionValue));
  // 2. Nothing bound.
  if (!nonEmpty(c.macroId) && !m_inputs.command) return plan;
  // 3. A macro, when there is an engine to run it.
  if (nonEmpty(c.macroId) && m_inputs.macroEngine) {
    plan.kind = Plan::Kind::macro;
    plan.macroId = *c.macroId;
    return plan;
  }
  // 4. The group's template text.
  QString templateText;
  if (m_inputs.group && m_inputs.componentIndexValues) {
    const bool hasOverride = nonEmpty(c.overrideCommandId) && m_inputs.command;
    templateText = groupChildTemplateString(m_inputs.command.get(), m_inputs.group->commandTemplate, hasOverride);
  }
  LayoutCommandPtr command;
  if (m_inputs.group && !templateText.isEmpty() && m_inputs.componentIndexValues) {
    command = groupedCommand(templateText);  // 5.
    if (!command) return plan;               // no target: already logged
  } else if (m_inputs.command) {
    command = plainCommand();  // 6.
  }
  if (!command) return plan;  // 7.
  // 8. The target: an empty target does not fall back to the device address.
  if (!command->hasExecutionTarget(m_inputs.deviceIp)) {
    debugLog(kNoTargetCommand + QStringLiteral("\"") + command->name + QStringLiteral("\"") + kNoTargetSuffix);
    return plan;
  }
  plan.kind = Plan::Kind::send;
  plan.command = command;
  plan.log = logBlock(*command);
  return plan;
}

QCoro::Task<bool> ButtonPress::press() const {
  if (m_inputs.isEditMode) co_return false;
  const Plan p = plan();
  switch (p.kind) {
    case Plan::Kind::failure:
      co_return false;
    case Plan::Kind::macro: {
      // Kept alive for the run: the control may go while the macro runs.
      MacroEnginePtr engine = m_inputs.macroEngine;
      QString macroId = p.macroId;
      try {
        const bool ok = co_await engine->executeMacro(macroId);
        co_return ok;
      } catch (...) {
        debugLog(kMacroError + failureText(std::current_exception()));
        co_return false;
      }
    }
    case Plan::Kind::send: {
      debugLog(p.log);
      QueueCommandFn queue = m_queue;
      LayoutCommandPtr command = p.command;
      std::optional<QString> deviceIp = m_inputs.deviceIp;
      try {
        co_await queue(command, deviceIp, std::nullopt);
        co_return true;
      } catch (...) {
        debugLog(kCommandError + failureText(std::current_exception()));
        co_return false;
      }
    }
  }
  co_return false;
}

bool ButtonPress::isSelected() const {
  if (!m_inputs.showSelected || !m_inputs.variable || !m_inputs.selectionValue) return false;
  const JsonPtr& value = m_inputs.variable->value();
  if (!value || value->is_null()) return false;
  return variableValueMatchesString(value, *m_inputs.selectionValue, m_inputs.variable->type);
}

bool ButtonPress::isActive() const {
  if (!m_inputs.component || !nonEmpty(m_inputs.component->activeValue) || !m_inputs.variable) return false;
  return variableValueMatchesString(m_inputs.variable->value(), *m_inputs.component->activeValue,
                                    m_inputs.variable->type);
}

}  // namespace brelo::kx7
