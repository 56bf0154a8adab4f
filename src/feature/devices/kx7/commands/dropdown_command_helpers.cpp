#include "feature/devices/kx7/commands/dropdown_command_helpers.h"

#include <QDateTime>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/models/layout_errors.h"

namespace brelo::kx7 {

namespace {

constexpr const char* kSelectedValueKey = "selectedValue";
constexpr const char* kResolvedIdInfix = "_resolved_";
constexpr qint64 kGroupCommandTimeoutMs = 5000;

DropdownCommandQueue& dchQueueOverride() {
  static DropdownCommandQueue queue;
  return queue;
}

QCoro::Task<QString> dchQueue(const DropdownCommandQueue& own, LayoutCommandPtr command,
                              std::optional<QString> deviceIp, std::optional<int> port) {
  if (own) return own(std::move(command), std::move(deviceIp), port);
  if (const DropdownCommandQueue& q = dchQueueOverride()) return q(std::move(command), std::move(deviceIp), port);
  return CommandExecutor::queue(std::move(command), std::move(deviceIp), port);
}

bool dchNonEmpty(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// The group's custom values, the control's over them, then selectedValue.
Json dchMergedValues(const ButtonGroup& group, const Json* controlValues) {
  Json merged = Json::object();
  if (group.customValueMappings && group.customValueMappings->is_object()) merged = *group.customValueMappings;
  if (controlValues && controlValues->is_object()) {
    for (auto it = controlValues->begin(); it != controlValues->end(); ++it) merged[it.key()] = it.value();
  }
  return merged;
}

Json dchSelected(const std::optional<QString>& selectedValue) {
  return selectedValue ? Json(selectedValue->toStdString()) : Json();
}

std::optional<int> dchPort(const std::optional<qint64>& port) {
  if (!port) return std::nullopt;
  return static_cast<int>(*port);
}

QCoro::Task<bool> dchHandOver(DropdownCommandQueue queue, LayoutCommandPtr command, QString deviceIp,
                              std::optional<int> port, CommandReplyCallback onReply, CommandErrorCallback onError) {
  try {
    const QString reply = co_await dchQueue(queue, std::move(command), deviceIp, port);
    if (onReply) onReply(reply);
  } catch (...) {
    if (onError) onError(std::current_exception());
  }
  co_return true;
}

}  // namespace

void setDropdownCommandQueueForTests(DropdownCommandQueue queue) { dchQueueOverride() = std::move(queue); }

QString groupChildTemplateString(const LayoutCommand* child, const QString& groupTemplate, bool) {
  if (!child) return groupTemplate;
  if (dchNonEmpty(child->payloadString)) return *child->payloadString;
  try {
    const QString decoded = LayoutCommand::hexToString(child->payload);
    if (!decoded.isEmpty()) return decoded;
  } catch (const LayoutFormatError&) {
    // An undecodable payload falls through to the request or the group.
  }
  if (dchNonEmpty(child->httpAdvancedRequest)) return *child->httpAdvancedRequest;
  return groupTemplate;
}

QString resolveGroupTargetWithPlaceholders(const std::optional<QString>& childTarget,
                                           const Json* customValueMappings,
                                           const ComponentIndexValues* componentIndexValues, const QString& deviceIp,
                                           const ButtonGroup& group, const std::optional<QString>& groupTarget,
                                           const std::optional<QString>& selectedValue,
                                           VariableManager* variableManager) {
  const QString target = resolveGroupExecutionTarget(childTarget, groupTarget, deviceIp);
  if (target.isEmpty()) return target;
  Json values = dchMergedValues(group, customValueMappings);
  if (selectedValue) values[kSelectedValueKey] = dchSelected(selectedValue);
  const CommandTemplateResolver resolver(variableManager);
  return resolveLayoutCommandTemplateField(resolver, target, componentIndexValues, &values, group.indexMappings.get())
      .value_or(target);
}

QString resolveGroupDropdownTemplateString(const Json* customValueMappings,
                                           const ComponentIndexValues* componentIndexValues, const ButtonGroup& group,
                                           const std::optional<QString>& selectedValue, const QString& templateText,
                                           VariableManager* variableManager) {
  Json values = dchMergedValues(group, customValueMappings);
  values[kSelectedValueKey] = dchSelected(selectedValue);
  const CommandTemplateResolver resolver(variableManager);
  return resolver.resolveTemplate(*group.indexMappings, templateText, TemplateValues{componentIndexValues, &values});
}

LayoutCommandPtr buildGroupDropdownLayoutCommand(const QString& componentId, const QString& fallbackName,
                                                 const ButtonGroup& group, const LayoutCommand* child,
                                                 const QString& resolvedText, const QString& resolvedTarget) {
  const Protocol protocol = child ? child->protocol : group.protocol;
  if (resolvedTarget.isEmpty() && protocol != Protocol::remote) return nullptr;
  const bool advanced = child && !dchNonEmpty(child->payloadString) && dchNonEmpty(child->httpAdvancedRequest) &&
                        protocol == Protocol::http;

  LayoutCommand::CustomArgs a;
  a.id = componentId + QLatin1String(kResolvedIdInfix) + QString::number(QDateTime::currentMSecsSinceEpoch());
  a.name = child ? child->name : fallbackName;
  a.payloadFormat = PayloadFormat::string;
  a.payload = advanced ? QString() : resolvedText;
  a.port = child && child->port ? child->port : group.port;
  a.protocol = protocol;
  a.target = resolvedTarget;
  a.httpMethod = child && child->httpMethod ? child->httpMethod : group.httpMethod;
  a.httpAdvancedRequest = advanced ? std::optional<QString>(resolvedText) : std::nullopt;
  a.connectionStrategy = child && child->connectionStrategy ? child->connectionStrategy : group.connectionStrategy;
  a.appendCrlf = child && child->appendCrlf ? child->appendCrlf : group.appendCrlf;
  a.udpFrame = child && child->udpFrame ? child->udpFrame : group.udpFrame;
  a.requestTimeout = child ? child->requestTimeout : kGroupCommandTimeoutMs;
  if (child) {
    a.httpHeaders = child->httpHeaders;
    a.httpCookies = child->httpCookies;
    a.reauthCommandId = child->reauthCommandId;
    a.reauthTriggerPattern = child->reauthTriggerPattern;
    a.telnetReadyPattern = child->telnetReadyPattern;
    a.telnetRequireReady = child->telnetRequireReady;
    a.parameters = child->parameters;
  }
  return LayoutCommand::custom(a);
}

LayoutCommandPtr resolveLayoutCommandForSelectedValue(const LayoutCommandPtr& command,
                                                      const std::optional<QString>& selectedValue,
                                                      VariableManager* variableManager,
                                                      const Json* customValueMappings) {
  Json values = customValueMappings && customValueMappings->is_object() ? *customValueMappings : Json::object();
  values[kSelectedValueKey] = dchSelected(selectedValue);
  return applyLayoutCommandPlaceholderResolution(command, &values, nullptr, variableManager);
}

QCoro::Task<bool> queueGroupDropdownTemplateCommand(GroupDropdownCommandRequest r) {
  if (!r.group) co_return false;
  const ButtonGroup& group = *r.group;
  const QString text = resolveGroupDropdownTemplateString(r.customValueMappings, r.componentIndexValues, group,
                                                          r.selectedValue, r.templateText, r.variableManager);
  const std::optional<QString> childTarget = r.childCommand ? r.childCommand->target : std::nullopt;
  const QString target =
      resolveGroupTargetWithPlaceholders(childTarget, r.customValueMappings, r.componentIndexValues, r.deviceIp, group,
                                         group.target, r.selectedValue, r.variableManager);
  LayoutCommandPtr command =
      buildGroupDropdownLayoutCommand(r.componentId, r.fallbackName, group, r.childCommand.get(), text, target);
  if (!command) co_return false;
  co_return co_await dchHandOver(std::move(r.queue), std::move(command), r.deviceIp, std::nullopt, std::move(r.onReply),
                                 std::move(r.onError));
}

QCoro::Task<bool> queueStandaloneDropdownCommand(StandaloneDropdownCommandRequest r) {
  if (!r.command) co_return false;
  const std::optional<int> port = dchPort(r.command->port);
  LayoutCommandPtr command =
      resolveLayoutCommandForSelectedValue(r.command, r.selectedValue, r.variableManager, r.customValueMappings);
  if (!command->hasExecutionTarget(r.deviceIp)) co_return false;
  co_return co_await dchHandOver(std::move(r.queue), std::move(command), r.deviceIp, port, std::move(r.onReply), std::move(r.onError));
}

}  // namespace brelo::kx7
