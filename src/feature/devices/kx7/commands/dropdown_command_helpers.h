#pragma once
// Turns a dropdown selection or a slider release into a queued command: the
// control's own command with {{selectedValue}} filled in, or, for a member
// of a dropdown group, the group's template resolved for that member.
#include <exception>
#include <functional>
#include <optional>

#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/devices/kx7/commands/command_template_resolver.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/command.h"

namespace brelo::kx7 {

class VariableManager;

using CommandReplyCallback = std::function<void(const QString& reply)>;
using CommandErrorCallback = std::function<void(std::exception_ptr error)>;

// The template a group member sends: the child command's payload text, else
// its decoded hex payload, else its advanced HTTP request, else the group's
// template. `overridesGroupCommand` does not change the result.
QString groupChildTemplateString(const LayoutCommand* child, const QString& groupTemplate,
                                 bool overridesGroupCommand);

// The child's, the group's or the device's address, placeholders resolved.
QString resolveGroupTargetWithPlaceholders(const std::optional<QString>& childTarget,
                                           const Json* customValueMappings,
                                           const ComponentIndexValues* componentIndexValues, const QString& deviceIp,
                                           const ButtonGroup& group, const std::optional<QString>& groupTarget,
                                           const std::optional<QString>& selectedValue,
                                           VariableManager* variableManager);

// The template resolved with the group's index mappings, the group's custom
// values under the control's, and selectedValue (also when absent: "null").
QString resolveGroupDropdownTemplateString(const Json* customValueMappings,
                                           const ComponentIndexValues* componentIndexValues, const ButtonGroup& group,
                                           const std::optional<QString>& selectedValue, const QString& templateText,
                                           VariableManager* variableManager);

// A new, unstored command "<componentId>_resolved_<ms>"; nullptr when the
// target is empty and the protocol is not remote.
LayoutCommandPtr buildGroupDropdownLayoutCommand(const QString& componentId, const QString& fallbackName,
                                                 const ButtonGroup& group, const LayoutCommand* child,
                                                 const QString& resolvedText, const QString& resolvedTarget);

// The control's command with named and {{var:...}} placeholders filled;
// the same object when there were none.
LayoutCommandPtr resolveLayoutCommandForSelectedValue(const LayoutCommandPtr& command,
                                                      const std::optional<QString>& selectedValue,
                                                      VariableManager* variableManager,
                                                      const Json* customValueMappings);

// The queue a request hands its command to (see setDropdownCommandQueueForTests).
using DropdownCommandQueue =
    std::function<QCoro::Task<QString>(LayoutCommandPtr, std::optional<QString> deviceIp, std::optional<int> port)>;

// Inputs of the two queueing paths. The pointers are read before the first
// wait only; the callbacks run at most once, one of them, before the result.
struct GroupDropdownCommandRequest {
  const Json* customValueMappings = nullptr;  // the control's
  QString componentId;
  const ComponentIndexValues* componentIndexValues = nullptr;
  QString fallbackName;
  QString deviceIp;
  ButtonGroupPtr group;
  CommandErrorCallback onError;
  CommandReplyCallback onReply;
  LayoutCommandPtr childCommand;  // may be null
  std::optional<QString> selectedValue;
  QString templateText;
  VariableManager* variableManager = nullptr;
  DropdownCommandQueue queue;  // empty: the shared queue below
};

struct StandaloneDropdownCommandRequest {
  LayoutCommandPtr command;
  const Json* customValueMappings = nullptr;
  QString deviceIp;
  CommandErrorCallback onError;
  CommandReplyCallback onReply;
  std::optional<QString> selectedValue;
  VariableManager* variableManager = nullptr;
  DropdownCommandQueue queue;  // empty: the shared queue below
};

// True when a command was handed to the queue (also when it then failed);
// false when there was nothing to send it to.
QCoro::Task<bool> queueGroupDropdownTemplateCommand(GroupDropdownCommandRequest request);
QCoro::Task<bool> queueStandaloneDropdownCommand(StandaloneDropdownCommandRequest request);

// The queue these helpers hand commands to when a request names none:
// CommandExecutor::queue, unless a test puts its own in place (an empty
// function restores it).
void setDropdownCommandQueueForTests(DropdownCommandQueue queue);

}  // namespace brelo::kx7
