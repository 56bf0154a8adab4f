#include "feature/devices/kx7/components/dropdown_logic.h"

#include <QPointer>

#include <nlohmann/json.hpp>

#include "common/command_errors.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx7/commands/dropdown_command_helpers.h"
#include "feature/devices/kx7/macros/macro_default_services.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "feature/devices/kx7/variables/variable_option_matching.h"

namespace brelo::kx7 {

const QString DropdownLogic::kNoMatch = QStringLiteral("\u2014");

namespace {

const QString kPlainFallbackName = QStringLiteral("Dropdown command");
const QString kLabelledFallbackName = QStringLiteral("Dropdown Button command");
const QString kPlainNoTargetGroup = QStringLiteral("LayoutDropdown: Cannot execute - no target (group: ");
const QString kLabelledNoTargetGroup = QStringLiteral("LayoutDropdownWithLabel: Cannot execute - no target (group: ");
const QString kPlainNoTargetCommand = QStringLiteral("LayoutDropdown: Cannot execute command ");
const QString kLabelledNoTargetCommand = QStringLiteral("LayoutDropdownWithLabel: Cannot execute command ");
const QString kDdNoTargetSuffix = QStringLiteral(" - no target");
const QString kDdCommandError = QStringLiteral("Error executing command: ");
const QString kDdMacroError = QStringLiteral("LayoutDropdownWithLabel macro error: ");

bool ddNonEmpty(const std::optional<QString>& s) { return s && !s->isEmpty(); }


GroupChildType ddOwnChildType(DropdownKind kind) {
  return kind == DropdownKind::plain ? GroupChildType::dropdown : GroupChildType::dropdownWithLabel;
}

// The page's queue in the helpers' form (their port is an int).
DropdownCommandQueue ddQueue(QueueCommandFn queue) {
  if (!queue) queue = defaultQueueCommand();
  return [queue](LayoutCommandPtr command, std::optional<QString> ip, std::optional<int> port) {
    std::optional<qint64> wide;
    if (port) wide = *port;
    return queue(std::move(command), std::move(ip), wide);
  };
}

}  // namespace

// ---- inputs -----------------------------------------------------------------

QString DropdownInputs::componentId() const {
  if (kind == DropdownKind::plain) return plain ? plain->id : QString();
  return labelled ? labelled->id : QString();
}

const QStringList& DropdownInputs::options() const {
  static const QStringList none;
  if (kind == DropdownKind::plain) return plain ? plain->options : none;
  return labelled ? labelled->options : none;
}

const std::optional<QStringList>& DropdownInputs::displayLabels() const {
  static const std::optional<QStringList> none;
  if (kind == DropdownKind::plain) return plain ? plain->displayLabels : none;
  return labelled ? labelled->displayLabels : none;
}

const std::optional<QString>& DropdownInputs::commandId() const {
  static const std::optional<QString> none;
  if (kind == DropdownKind::plain) return plain ? plain->commandId : none;
  return labelled ? labelled->commandId : none;
}

const std::optional<QString>& DropdownInputs::overrideCommandId() const {
  static const std::optional<QString> none;
  if (kind == DropdownKind::plain) return plain ? plain->overrideCommandId : none;
  return labelled ? labelled->overrideCommandId : none;
}

const JsonValue& DropdownInputs::customValueMappings() const {
  static const JsonValue none = JsonValue::emptyObject();
  if (kind == DropdownKind::plain) return plain ? plain->customValueMappings : none;
  return labelled ? labelled->customValueMappings : none;
}

DropdownInputs dropdownInputsFor(const ControlEnvironment& env, const ComponentPtr& component,
                                 const QList<ComponentPtr>& pageComponents) {
  DropdownInputs in;
  in.plain = std::dynamic_pointer_cast<const DropdownComponent>(component);
  in.labelled = std::dynamic_pointer_cast<const DropdownWithLabelComponent>(component);
  in.kind = in.labelled ? DropdownKind::withLabel : DropdownKind::plain;
  in.deviceIp = env.deviceIp;
  in.isEditMode = env.isEditMode;
  in.variableManager = env.variableManager;
  in.showFeedbackBubbles = env.showFeedbackBubbles;
  in.queueCommand = env.queueCommand;
  if (in.kind == DropdownKind::withLabel) in.macroEngine = env.macroEngine;
  if (!in.plain && !in.labelled) return in;
  const QString id = in.componentId();
  in.group = env.groupOf(id, pageComponents);
  if (in.group && in.group->childType == ddOwnChildType(in.kind)) {
    const std::optional<GroupIndexValues>& stored =
        in.plain ? in.plain->groupIndexValues : in.labelled->groupIndexValues;
    in.componentIndexValues = computeGroupComponentIndexValues(id, *in.group, stored ? &*stored : nullptr);
    in.command = env.command(in.overrideCommandId());
    if (!in.command) in.command = env.command(in.group->sharedCommandId);
  }
  if (!in.command) in.command = env.command(in.commandId());
  // The group's shared variable when it names one, else the own variable.
  if (in.group && ddNonEmpty(in.group->sharedVariableId)) in.variable = env.variable(in.group->sharedVariableId);
  if (!in.variable) {
    const std::optional<QString>& own = in.plain ? in.plain->variableId : in.labelled->variableId;
    in.variable = env.variable(own);
  }
  return in;
}

// ---- shown values -------------------------------------------------------------

QString DropdownLogic::ListView::shownText() const {
  if (!shownValue) return {};
  for (const Entry& e : entries)
    if (e.value == *shownValue) return e.text;
  return *shownValue;
}

int DropdownLogic::ListView::shownIndex() const {
  if (!shownValue) return -1;
  for (int i = 0; i < entries.size(); ++i)
    if (entries.at(i).value == *shownValue) return i;
  return -1;
}

DropdownLogic::DropdownLogic(DropdownInputs inputs, QObject* parent)
    : QObject(parent), m_inputs(std::make_shared<const DropdownInputs>(std::move(inputs))) {}

bool DropdownLogic::inOwnGroup() const {
  return m_inputs->group && m_inputs->group->childType == ddOwnChildType(m_inputs->kind);
}

QStringList DropdownLogic::effectiveOptions() const {
  if (inOwnGroup() && m_inputs->group->optionsList && !m_inputs->group->optionsList->isEmpty())
    return *m_inputs->group->optionsList;
  return m_inputs->options();
}

std::optional<QStringList> DropdownLogic::effectiveDisplayLabels() const {
  const std::optional<QStringList>& own = m_inputs->displayLabels();
  if (own && !own->isEmpty()) return own;
  if (inOwnGroup() && m_inputs->group->optionsDisplayLabels && !m_inputs->group->optionsDisplayLabels->isEmpty())
    return *m_inputs->group->optionsDisplayLabels;
  return own;
}

QString DropdownLogic::displayTextForIndex(qsizetype index) const {
  const QStringList options = effectiveOptions();
  const std::optional<QStringList> labels = effectiveDisplayLabels();
  if (labels && index >= 0 && index < labels->size() && !labels->at(index).isEmpty()) return labels->at(index);
  return index >= 0 && index < options.size() ? options.at(index) : QString();
}

std::optional<QString> DropdownLogic::valueText() const {
  if (!m_inputs->variable) return std::nullopt;
  const JsonPtr& value = m_inputs->variable->value();
  if (!value || value->is_null()) return std::nullopt;
  return kx7::valueText(*value);
}

DropdownLogic::ListView DropdownLogic::listView() const {
  ListView view;
  const QStringList options = effectiveOptions();
  const std::optional<QString> text = valueText();
  const bool bound = m_inputs->variable != nullptr;
  std::optional<VariableType> type;
  if (bound) type = m_inputs->variable->type;
  std::optional<QString> match = matchVariableValueToOptionString(text, options, type);
  if (!match && text && options.contains(*text)) match = text;
  if (bound && !match && !options.isEmpty()) {
    view.entries.append({kNoMatch, kNoMatch});
    view.shownValue = kNoMatch;
  }
  for (qsizetype i = 0; i < options.size(); ++i) view.entries.append({options.at(i), displayTextForIndex(i)});
  if (match) view.shownValue = match;
  else if (!bound && !options.isEmpty()) view.shownValue = options.first();
  view.enabled = !m_inputs->isEditMode && !view.entries.isEmpty();
  return view;
}

DropdownLogic::TileView DropdownLogic::tileView() const {
  TileView view;
  if (m_inputs->labelled) view.caption = m_inputs->labelled->label;
  const QStringList options = effectiveOptions();
  const std::optional<QString> text = valueText();
  std::optional<VariableType> type;
  if (m_inputs->variable) type = m_inputs->variable->type;
  std::optional<QString> candidate;
  if (text) {
    candidate = matchVariableValueToOptionString(text, options, type);
    if (!candidate) candidate = text;
  } else if (!options.isEmpty()) {
    candidate = options.first();
  }
  if (m_inputs->variable && !text) {
    view.valueLine = kNoMatch;
  } else if (candidate) {
    const std::optional<QString> again = matchVariableValueToOptionString(candidate, options, type);
    const qsizetype at = again ? options.indexOf(*again) : -1;
    view.valueLine = at < 0 ? *candidate : displayTextForIndex(at);
  }
  return view;
}

QList<DropdownLogic::Entry> DropdownLogic::menuEntries() const {
  QList<Entry> entries;
  const QStringList options = effectiveOptions();
  for (qsizetype i = 0; i < options.size(); ++i) entries.append({options.at(i), displayTextForIndex(i)});
  return entries;
}

// ---- choices ------------------------------------------------------------------

void DropdownLogic::report(ControlOutcome o) {
  if (o != ControlOutcome::none) Q_EMIT outcome(o == ControlOutcome::success);
}

QCoro::Task<ControlOutcome> DropdownLogic::open(MenuOpener opener) {
  if (m_inputs->isEditMode || m_menuOpen || !opener) co_return ControlOutcome::none;
  MenuRequest request;
  QList<Entry> entries;
  if (m_inputs->kind == DropdownKind::plain) {
    const ListView view = listView();
    if (!view.enabled) co_return ControlOutcome::none;
    entries = view.entries;
    request.style = MenuStyle::dropdownList;
    request.selectedIndex = view.shownIndex();
  } else {
    entries = menuEntries();
    if (entries.isEmpty()) co_return ControlOutcome::none;
    request.style = MenuStyle::valueMenu;
    request.textColor = m_inputs->labelled->valueColor;
  }
  for (const Entry& e : entries) request.entries.append(e.text);
  QPointer<DropdownLogic> self(this);
  m_menuOpen = true;
  auto menu = opener(std::move(request));
  const std::optional<int> picked = co_await std::move(menu);
  if (!self) co_return ControlOutcome::none;
  m_menuOpen = false;
  if (!picked || *picked < 0 || *picked >= entries.size()) co_return ControlOutcome::none;
  const QString value = entries.at(*picked).value;
  auto chosen = choose(value);
  co_return co_await std::move(chosen);
}

QCoro::Task<ControlOutcome> DropdownLogic::choose(QString value) {
  Inputs in = m_inputs;
  if (in->isEditMode) co_return ControlOutcome::none;
  if (in->kind == DropdownKind::plain && value == kNoMatch) {
    if (in->variable) in->variable->setValue(Json());
    co_return ControlOutcome::none;
  }
  if (in->variable) in->variable->setValue(Json(value.toStdString()));
  auto run = executeCommandOnChange(std::move(value));
  co_return co_await std::move(run);
}

QCoro::Task<ControlOutcome> DropdownLogic::executeCommandOnChange(QString value) {
  // Everything the run needs is held here: the control may go while it waits.
  Inputs in = m_inputs;
  QPointer<DropdownLogic> self(this);
  const bool labelled = in->kind == DropdownKind::withLabel;
  ControlOutcome result = ControlOutcome::failure;

  if (labelled && in->labelled && ddNonEmpty(in->labelled->macroId) && in->macroEngine) {
    MacroEnginePtr engine = in->macroEngine;
    QString macroId = *in->labelled->macroId;
    try {
      // Green only for a macro that ran through; a false answer frames grey.
      const bool ok = co_await engine->executeMacro(macroId);
      result = ok ? ControlOutcome::success : ControlOutcome::failure;
    } catch (...) {
      debugLog(kDdMacroError + failureText(std::current_exception()));
      result = ControlOutcome::failure;
    }
    if (self) self->report(result);
    co_return result;
  }

  const bool hasOverride = ddNonEmpty(in->overrideCommandId()) && in->command;
  const QString templateText =
      in->group ? groupChildTemplateString(in->command.get(), in->group->commandTemplate, hasOverride) : QString();
  const bool groupPath = inOwnGroup() && in->componentIndexValues && !templateText.isEmpty();

  bool failed = false;
  auto onReply = [&failed](const QString&) { failed = false; };
  auto onError = [&failed](std::exception_ptr error) {
    debugLog(kDdCommandError + failureText(error));
    failed = true;
  };

  if (groupPath) {
    GroupDropdownCommandRequest request;
    request.customValueMappings = &*in->customValueMappings();
    request.componentId = in->componentId();
    request.componentIndexValues = &*in->componentIndexValues;
    request.fallbackName = in->command ? in->command->name : (labelled ? kLabelledFallbackName : kPlainFallbackName);
    request.deviceIp = in->deviceIp;
    request.group = in->group;
    request.onError = onError;
    request.onReply = onReply;
    request.childCommand = in->command;
    request.selectedValue = value;
    request.templateText = templateText;
    request.variableManager = in->variableManager.get();
    request.queue = ddQueue(in->queueCommand);
    auto queued = queueGroupDropdownTemplateCommand(std::move(request));
    const bool handed = co_await std::move(queued);
    if (!handed) {
      if (self) debugLog((labelled ? kLabelledNoTargetGroup : kPlainNoTargetGroup) + in->group->name + QStringLiteral(")"));
      result = ControlOutcome::failure;
    } else {
      result = failed ? ControlOutcome::failure : ControlOutcome::success;
    }
  } else if (ddNonEmpty(in->commandId()) && in->command) {
    StandaloneDropdownCommandRequest request;
    request.command = in->command;
    request.customValueMappings = &*in->customValueMappings();
    request.deviceIp = in->deviceIp;
    request.onError = onError;
    request.onReply = onReply;
    request.selectedValue = value;
    request.variableManager = in->variableManager.get();
    request.queue = ddQueue(in->queueCommand);
    auto queued = queueStandaloneDropdownCommand(std::move(request));
    const bool handed = co_await std::move(queued);
    if (!handed) {
      if (self)
        debugLog((labelled ? kLabelledNoTargetCommand : kPlainNoTargetCommand) + QStringLiteral("\"") +
                 in->command->name + QStringLiteral("\"") + kDdNoTargetSuffix);
      result = ControlOutcome::failure;
    } else {
      result = failed ? ControlOutcome::failure : ControlOutcome::success;
    }
  }
  if (self) self->report(result);
  co_return result;
}

}  // namespace brelo::kx7
