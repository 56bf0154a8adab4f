#include "feature/devices/kx7/persistence/layout_recovery/layout_recovery_fixes.h"

#include "common/json.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/component_refs.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_issue.h"

namespace brelo::kx7 {

using recovery_detail::actionItemsOf;
using recovery_detail::commandOrderEntry;
using recovery_detail::folderOrderEntry;
using recovery_detail::forEachStepDeep;
using recovery_detail::isCommandOrderEntry;
using recovery_detail::isFolderOrderEntry;
using recovery_detail::isPageJumpStep;
using recovery_detail::orderEntryId;

namespace {

constexpr const char* kFixDefaultFolderName = "Folder";
constexpr const char* kFixDefaultVariableNamePrefix = "Variable ";

// A single-id slot of a component: set (an empty text included) and unknown.
bool fixSlotMissing(const std::optional<QString>& slot, const QSet<QString>& known) {
  return slot && !known.contains(*slot);
}

// A list entry, action item field, step field or shared id: a non-empty
// text that is unknown.
bool fixEntryMissing(const std::optional<QString>& entry, const QSet<QString>& known) {
  return entry && !entry->isEmpty() && !known.contains(*entry);
}

bool fixClearIf(std::optional<QString>& slot, bool missing) {
  if (!missing) return false;
  slot.reset();
  return true;
}

bool fixRemapIf(std::optional<QString>& slot, const QString& oldId, const QString& newId) {
  if (!slot || *slot != oldId) return false;
  slot = newId;
  return true;
}

// Applies `change` to every action item of the component; true when any changed.
template <typename Change>
bool fixForEachActionItem(UIComponent& component, const Change& change) {
  auto* items = actionItemsOf(component);
  if (!items) return false;
  bool changed = false;
  for (auto& item : *items) {
    if (change(item)) changed = true;
  }
  return changed;
}

bool fixClearMissingCommandSlots(UIComponent& c, const QSet<QString>& known) {
  bool changed = false;
  if (auto* b = dynamic_cast<ButtonComponent*>(&c)) {
    changed |= fixClearIf(b->commandId, fixSlotMissing(b->commandId, known));
    changed |= fixClearIf(b->overrideCommandId, fixSlotMissing(b->overrideCommandId, known));
  } else if (auto* d = dynamic_cast<DropdownComponent*>(&c)) {
    changed |= fixClearIf(d->commandId, fixSlotMissing(d->commandId, known));
  } else if (auto* dl = dynamic_cast<DropdownWithLabelComponent*>(&c)) {
    changed |= fixClearIf(dl->commandId, fixSlotMissing(dl->commandId, known));
  } else if (auto* r = dynamic_cast<RadioGroupComponent*>(&c)) {
    changed |= fixClearIf(r->commandId, fixSlotMissing(r->commandId, known));
  } else if (auto* t = dynamic_cast<ToggleButtonComponent*>(&c)) {
    // Entries become none in place: positions are the toggle's states.
    for (auto& entry : t->commandIdsOnEdge) changed |= fixClearIf(entry, fixEntryMissing(entry, known));
  } else {
    changed |= fixForEachActionItem(
        c, [&](LayoutActionItem& item) { return fixClearIf(item.commandId, fixEntryMissing(item.commandId, known)); });
  }
  return changed;
}

bool fixClearMissingMacroSlots(UIComponent& c, const QSet<QString>& known) {
  if (auto* b = dynamic_cast<ButtonComponent*>(&c)) return fixClearIf(b->macroId, fixSlotMissing(b->macroId, known));
  if (auto* dl = dynamic_cast<DropdownWithLabelComponent*>(&c)) {
    return fixClearIf(dl->macroId, fixSlotMissing(dl->macroId, known));
  }
  if (auto* r = dynamic_cast<RadioGroupComponent*>(&c))
    return fixClearIf(r->macroId, fixSlotMissing(r->macroId, known));
  if (auto* pj = dynamic_cast<PageJumpButtonComponent*>(&c)) {
    return fixClearIf(pj->macroId, fixSlotMissing(pj->macroId, known));
  }
  if (auto* pd = dynamic_cast<PageJumpDropdownComponent*>(&c)) {
    return fixClearIf(pd->macroId, fixSlotMissing(pd->macroId, known));
  }
  return fixForEachActionItem(
      c, [&](LayoutActionItem& item) { return fixClearIf(item.macroId, fixEntryMissing(item.macroId, known)); });
}

ComponentPtr fixFindComponent(const LayoutModel& model, const QString& id) {
  for (const auto& page : *model.pages) {
    for (const auto& c : page->components) {
      if (c && c->id == id) return c;
    }
  }
  return nullptr;
}

LayoutMacroPtr fixFindMacro(const LayoutModel& model, const QString& id) {
  for (const auto& m : *model.macros) {
    if (m->id == id) return m;
  }
  return nullptr;
}

LayoutCommandPtr fixFindCommand(const LayoutModel& model, const QString& id) {
  for (const auto& c : *model.commands) {
    if (c->id == id) return c;
  }
  return nullptr;
}

QSet<QString> fixFolderIds(const LayoutModel& model) {
  QSet<QString> ids;
  for (const auto& f : *model.commandFolders) ids.insert(f->id);
  return ids;
}

bool fixHasText(const std::optional<QString>& v) { return v && !v->isEmpty(); }

}  // namespace

// ---- bulk repairs ----------------------------------------------------------

int LayoutRecoveryFixes::applySafeFixes(LayoutModel& model, const QSet<QString>& knownCommandIds) {
  int count = 0;
  const QSet<QString> folderIds = fixFolderIds(model);
  QSet<QString> componentIds;
  for (const auto& c : model.allComponents()) componentIds.insert(c->id);

  QStringList kept;
  int dropped = 0;
  for (const QString& entry : *model.commandOrder) {
    const bool staleFolder = isFolderOrderEntry(entry) && !folderIds.contains(orderEntryId(entry));
    const bool staleCommand = isCommandOrderEntry(entry) && !knownCommandIds.contains(orderEntryId(entry));
    if (staleFolder || staleCommand) {
      ++dropped;
    } else {
      kept.append(entry);
    }
  }
  if (dropped > 0) {
    // Refilled in place: holders of the list keep seeing the document's own.
    *model.commandOrder = kept;
    count += dropped;
  }

  for (const auto& command : *model.commands) {
    if (fixHasText(command->folderId) && !folderIds.contains(*command->folderId)) {
      command->folderId.reset();
      ++count;
    }
  }

  for (const auto& group : *model.buttonGroups) {
    const auto removed = group->componentIds->removeIf([&](const QString& id) { return !componentIds.contains(id); });
    if (removed > 0) ++count;
  }

  if (count > 0) model.invalidateComponentGroupIndex();
  return count;
}

int LayoutRecoveryFixes::removeAllPlaceholderComponents(LayoutModel& model) {
  QStringList ids;
  for (const auto& c : model.allComponents()) {
    if (dynamic_cast<const PlaceholderComponent*>(c.get())) ids.append(c->id);
  }
  for (const QString& id : ids) removeComponent(model, id);
  return static_cast<int>(ids.size());
}

int LayoutRecoveryFixes::clearAllMissingPageIdsEverywhere(LayoutModel& model, const QSet<QString>& knownPageIds) {
  int count = 0;
  for (const auto& c : model.allComponents()) {
    bool changed = false;
    if (auto* pj = dynamic_cast<PageJumpButtonComponent*>(c.get())) {
      changed = fixClearIf(pj->targetPageId, fixEntryMissing(pj->targetPageId, knownPageIds));
    } else if (auto* pd = dynamic_cast<PageJumpDropdownComponent*>(c.get())) {
      changed = pd->pageIds.removeIf([&](const QString& id) { return !knownPageIds.contains(id); }) > 0;
    } else {
      changed = fixForEachActionItem(*c, [&](LayoutActionItem& item) {
        return fixClearIf(item.targetPageId, fixEntryMissing(item.targetPageId, knownPageIds));
      });
    }
    if (changed) ++count;
  }
  for (const auto& macro : *model.macros) {
    const bool changed = forEachStepDeep(macro->steps, [&](MacroStep& step) {
      if (!isPageJumpStep(step)) return false;
      return fixClearIf(step.targetPageId, fixEntryMissing(step.targetPageId, knownPageIds));
    });
    if (changed) ++count;
  }
  return count;
}

int LayoutRecoveryFixes::clearAllMissingCommandIdsEverywhere(LayoutModel& model, const QSet<QString>& knownCommandIds) {
  int count = 0;
  for (const auto& c : model.allComponents()) {
    if (fixClearMissingCommandSlots(*c, knownCommandIds)) ++count;
  }
  for (const auto& group : *model.buttonGroups) {
    if (fixClearIf(group->sharedCommandId, fixEntryMissing(group->sharedCommandId, knownCommandIds))) ++count;
  }
  for (const auto& macro : *model.macros) {
    const bool changed = forEachStepDeep(macro->steps, [&](MacroStep& step) {
      return fixClearIf(step.commandId, fixEntryMissing(step.commandId, knownCommandIds));
    });
    if (changed) ++count;
  }
  return count;
}

int LayoutRecoveryFixes::removeCommandOrderEntries(LayoutModel& model, const QSet<QString>& entries) {
  if (entries.isEmpty()) return 0;
  return static_cast<int>(model.commandOrder->removeIf([&](const QString& e) { return entries.contains(e); }));
}

// ---- single repairs ----------------------------------------------------------

void LayoutRecoveryFixes::removeComponent(LayoutModel& model, const QString& componentId) {
  for (const auto& page : *model.pages) {
    page->components.removeIf([&](const ComponentPtr& c) { return c && c->id == componentId; });
  }
  for (const auto& group : *model.buttonGroups) group->componentIds->removeOne(componentId);
  model.invalidateComponentGroupIndex();
}

bool LayoutRecoveryFixes::clearCommandRefsOnComponent(UIComponent& component, const QSet<QString>& knownCommandIds,
                                                      const QSet<QString>& knownMacroIds) {
  const bool commands = fixClearMissingCommandSlots(component, knownCommandIds);
  const bool macros = fixClearMissingMacroSlots(component, knownMacroIds);
  return commands || macros;
}

bool LayoutRecoveryFixes::clearMissingVariableRef(LayoutModel& model, const QString& componentId,
                                                  const QString& variableId) {
  const ComponentPtr c = fixFindComponent(model, componentId);
  if (!c) return false;
  const auto clearSetVariable = [&](LayoutActionItem& item) {
    return fixClearIf(item.setVariableId, item.setVariableId == variableId);
  };
  if (auto* rtsp = dynamic_cast<RTSPComponent*>(c.get())) {
    // One slot per call: the wizard re-analyses and offers the tap actions next.
    if (fixClearIf(rtsp->variableId, rtsp->variableId == variableId)) return true;
    return fixForEachActionItem(*rtsp, clearSetVariable);
  }
  if (dynamic_cast<PopupMenuComponent*>(c.get())) return fixForEachActionItem(*c, clearSetVariable);
  std::optional<QString>* slot = nullptr;
  if (auto* t = dynamic_cast<TextComponent*>(c.get()))
    slot = &t->variableId;
  else if (auto* tg = dynamic_cast<ToggleGroupComponent*>(c.get()))
    slot = &tg->variableId;
  else if (auto* tb = dynamic_cast<ToggleButtonComponent*>(c.get()))
    slot = &tb->variableId;
  else if (auto* dl = dynamic_cast<DropdownWithLabelComponent*>(c.get()))
    slot = &dl->variableId;
  else if (auto* d = dynamic_cast<DropdownComponent*>(c.get()))
    slot = &d->variableId;
  else if (auto* b = dynamic_cast<ButtonComponent*>(c.get()))
    slot = &b->variableId;
  return slot && fixClearIf(*slot, *slot == variableId);
}

bool LayoutRecoveryFixes::clearMissingPageRefForIssue(LayoutModel& model, const LayoutIssue& issue) {
  const std::optional<QString>& missingRef = issue.componentId() ? issue.detail() : issue.pageId();
  if (!fixHasText(missingRef)) return false;
  const QString missing = *missingRef;
  const auto clearTarget = [&](std::optional<QString>& slot) { return fixClearIf(slot, slot == missing); };

  if (issue.componentId()) {
    const ComponentPtr c = fixFindComponent(model, *issue.componentId());
    if (!c) return false;
    if (auto* pj = dynamic_cast<PageJumpButtonComponent*>(c.get())) return clearTarget(pj->targetPageId);
    if (auto* pd = dynamic_cast<PageJumpDropdownComponent*>(c.get())) return pd->pageIds.removeAll(missing) > 0;
    return fixForEachActionItem(*c, [&](LayoutActionItem& item) { return clearTarget(item.targetPageId); });
  }
  if (issue.macroId()) {
    const LayoutMacroPtr macro = fixFindMacro(model, *issue.macroId());
    if (!macro) return false;
    return forEachStepDeep(macro->steps,
                           [&](MacroStep& step) { return isPageJumpStep(step) && clearTarget(step.targetPageId); });
  }
  return false;
}

bool LayoutRecoveryFixes::clearGroupSharedCommand(LayoutModel& model, const QString& groupId,
                                                  const QSet<QString>& knownCommandIds) {
  const ButtonGroupPtr group = model.getGroupById(groupId);
  return group && fixClearIf(group->sharedCommandId, fixEntryMissing(group->sharedCommandId, knownCommandIds));
}

bool LayoutRecoveryFixes::clearGroupSharedMacro(LayoutModel& model, const QString& groupId,
                                                const QSet<QString>& knownMacroIds) {
  const ButtonGroupPtr group = model.getGroupById(groupId);
  return group && fixClearIf(group->sharedMacroId, fixEntryMissing(group->sharedMacroId, knownMacroIds));
}

bool LayoutRecoveryFixes::clearGroupSharedVariable(LayoutModel& model, const QString& groupId,
                                                   const QString& variableId) {
  const ButtonGroupPtr group = model.getGroupById(groupId);
  return group && fixClearIf(group->sharedVariableId, group->sharedVariableId == variableId);
}

bool LayoutRecoveryFixes::clearReauthCommandId(LayoutModel& model, const QString& commandId) {
  const LayoutCommandPtr command = fixFindCommand(model, commandId);
  return command && fixClearIf(command->reauthCommandId, fixHasText(command->reauthCommandId));
}

bool LayoutRecoveryFixes::clearInvalidCommandFolderAssignment(LayoutModel& model, const QString& commandId) {
  const LayoutCommandPtr command = fixFindCommand(model, commandId);
  if (!command || !fixHasText(command->folderId)) return false;
  return fixClearIf(command->folderId, !fixFolderIds(model).contains(*command->folderId));
}

bool LayoutRecoveryFixes::createMissingCommandFolder(LayoutModel& model, const QString& folderId, const QString& name) {
  if (folderId.isEmpty() || fixFolderIds(model).contains(folderId)) return false;
  QString folderName = name.trimmed();
  if (folderName.isEmpty()) folderName = QString::fromLatin1(kFixDefaultFolderName);
  model.commandFolders->append(std::make_shared<CommandFolder>(folderId, folderName));
  const QString entry = folderOrderEntry(folderId);
  if (!model.commandOrder->contains(entry)) model.commandOrder->append(entry);
  return true;
}

bool LayoutRecoveryFixes::createMissingVariable(LayoutModel& model, const QString& variableId, const QString& name,
                                                const std::optional<QString>& pageId,
                                                const std::optional<QString>& componentId) {
  if (variableId.isEmpty()) return false;
  for (const auto& v : *model.variables) {
    if (v->id == variableId) return false;
  }
  QString variableName = name.trimmed();
  if (variableName.isEmpty()) variableName = QLatin1String(kFixDefaultVariableNamePrefix) + variableId;
  model.variables->append(std::make_shared<LayoutVariable>(variableId, variableName, VariableType::string,
                                                           makeJsonPtr(Json(std::string())), pageId, componentId));
  return true;
}

// ---- remaps --------------------------------------------------------------------

bool LayoutRecoveryFixes::applyRemapForIssue(LayoutModel& model, const LayoutIssue& issue, const QString& newId) {
  const auto component = [&]() -> ComponentPtr {
    return issue.componentId() ? fixFindComponent(model, *issue.componentId()) : nullptr;
  };
  switch (issue.category()) {
    case LayoutIssueCategory::missingCommand: {
      if (!issue.commandId()) return false;
      const QString& oldId = *issue.commandId();
      if (const ComponentPtr c = component(); c && remapCommandRefsOnComponent(*c, oldId, newId)) return true;
      if (issue.groupId()) return remapGroupSharedCommand(model, *issue.groupId(), oldId, newId);
      if (issue.macroId()) {
        if (const LayoutMacroPtr macro = fixFindMacro(model, *issue.macroId())) {
          return remapCommandInMacroSteps(*macro, oldId, newId);
        }
      }
      return false;
    }
    case LayoutIssueCategory::missingMacro: {
      const bool nestedCall = issue.detail() && !issue.componentId() && !issue.groupId();
      const QString oldId = (nestedCall ? issue.detail() : issue.macroId()).value_or(QString());
      if (oldId.isEmpty()) return false;
      if (const ComponentPtr c = component(); c && remapMacroRefsOnComponent(*c, oldId, newId)) return true;
      if (issue.groupId()) return remapGroupSharedMacro(model, *issue.groupId(), oldId, newId);
      if (nestedCall && issue.macroId()) {
        if (const LayoutMacroPtr macro = fixFindMacro(model, *issue.macroId())) {
          return remapNestedMacroCallsInMacro(*macro, oldId, newId);
        }
      }
      return false;
    }
    case LayoutIssueCategory::missingVariable: {
      if (!issue.variableId()) return false;
      if (const ComponentPtr c = component(); c && remapVariableOnComponent(*c, *issue.variableId(), newId))
        return true;
      if (issue.groupId()) return remapGroupSharedVariable(model, *issue.groupId(), *issue.variableId(), newId);
      return false;
    }
    case LayoutIssueCategory::commandOrderStaleEntry: {
      const std::optional<QString>& entry = issue.commandOrderEntry();
      if (!entry || !isCommandOrderEntry(*entry)) return false;
      return remapCommandOrderCommandId(model, orderEntryId(*entry), newId);
    }
    case LayoutIssueCategory::reauthCommandMissing:
      if (!issue.commandId() || !issue.detail()) return false;
      return remapReauthOnLayoutCommand(model, *issue.commandId(), *issue.detail(), newId);
    default:
      return false;
  }
}

bool LayoutRecoveryFixes::remapCommandRefsOnComponent(UIComponent& c, const QString& oldId, const QString& newId) {
  if (auto* b = dynamic_cast<ButtonComponent*>(&c)) {
    const bool command = fixRemapIf(b->commandId, oldId, newId);
    const bool override = fixRemapIf(b->overrideCommandId, oldId, newId);
    return command || override;
  }
  if (auto* d = dynamic_cast<DropdownComponent*>(&c)) return fixRemapIf(d->commandId, oldId, newId);
  if (auto* dl = dynamic_cast<DropdownWithLabelComponent*>(&c)) return fixRemapIf(dl->commandId, oldId, newId);
  if (auto* r = dynamic_cast<RadioGroupComponent*>(&c)) return fixRemapIf(r->commandId, oldId, newId);
  if (auto* t = dynamic_cast<ToggleButtonComponent*>(&c)) {
    bool changed = false;
    for (auto& entry : t->commandIdsOnEdge) changed |= fixRemapIf(entry, oldId, newId);
    return changed;
  }
  return fixForEachActionItem(c, [&](LayoutActionItem& item) { return fixRemapIf(item.commandId, oldId, newId); });
}

bool LayoutRecoveryFixes::remapMacroRefsOnComponent(UIComponent& c, const QString& oldId, const QString& newId) {
  if (auto* b = dynamic_cast<ButtonComponent*>(&c)) return fixRemapIf(b->macroId, oldId, newId);
  if (auto* dl = dynamic_cast<DropdownWithLabelComponent*>(&c)) return fixRemapIf(dl->macroId, oldId, newId);
  if (auto* r = dynamic_cast<RadioGroupComponent*>(&c)) return fixRemapIf(r->macroId, oldId, newId);
  if (auto* pj = dynamic_cast<PageJumpButtonComponent*>(&c)) return fixRemapIf(pj->macroId, oldId, newId);
  if (auto* pd = dynamic_cast<PageJumpDropdownComponent*>(&c)) return fixRemapIf(pd->macroId, oldId, newId);
  return fixForEachActionItem(c, [&](LayoutActionItem& item) { return fixRemapIf(item.macroId, oldId, newId); });
}

bool LayoutRecoveryFixes::remapVariableOnComponent(UIComponent& c, const QString& oldId, const QString& newId) {
  const auto remapSetVariable = [&](LayoutActionItem& item) { return fixRemapIf(item.setVariableId, oldId, newId); };
  if (auto* rtsp = dynamic_cast<RTSPComponent*>(&c)) {
    // Unlike the clear, both kinds of slot change in one call.
    const bool own = fixRemapIf(rtsp->variableId, oldId, newId);
    const bool actions = fixForEachActionItem(c, remapSetVariable);
    return own || actions;
  }
  if (dynamic_cast<PopupMenuComponent*>(&c)) return fixForEachActionItem(c, remapSetVariable);
  if (auto* r = dynamic_cast<RadioGroupComponent*>(&c)) {
    if (r->variableId != oldId) return false;
    r->variableId = newId;
    return true;
  }
  if (auto* t = dynamic_cast<TextComponent*>(&c)) return fixRemapIf(t->variableId, oldId, newId);
  if (auto* tg = dynamic_cast<ToggleGroupComponent*>(&c)) return fixRemapIf(tg->variableId, oldId, newId);
  if (auto* tb = dynamic_cast<ToggleButtonComponent*>(&c)) return fixRemapIf(tb->variableId, oldId, newId);
  if (auto* dl = dynamic_cast<DropdownWithLabelComponent*>(&c)) return fixRemapIf(dl->variableId, oldId, newId);
  if (auto* d = dynamic_cast<DropdownComponent*>(&c)) return fixRemapIf(d->variableId, oldId, newId);
  if (auto* b = dynamic_cast<ButtonComponent*>(&c)) return fixRemapIf(b->variableId, oldId, newId);
  return false;
}

bool LayoutRecoveryFixes::remapGroupSharedCommand(LayoutModel& model, const QString& groupId, const QString& oldId,
                                                  const QString& newId) {
  const ButtonGroupPtr group = model.getGroupById(groupId);
  return group && fixRemapIf(group->sharedCommandId, oldId, newId);
}

bool LayoutRecoveryFixes::remapGroupSharedMacro(LayoutModel& model, const QString& groupId, const QString& oldId,
                                                const QString& newId) {
  const ButtonGroupPtr group = model.getGroupById(groupId);
  return group && fixRemapIf(group->sharedMacroId, oldId, newId);
}

bool LayoutRecoveryFixes::remapGroupSharedVariable(LayoutModel& model, const QString& groupId, const QString& oldId,
                                                   const QString& newId) {
  const ButtonGroupPtr group = model.getGroupById(groupId);
  return group && fixRemapIf(group->sharedVariableId, oldId, newId);
}

bool LayoutRecoveryFixes::remapCommandInMacroSteps(LayoutMacro& macro, const QString& oldId, const QString& newId) {
  return forEachStepDeep(macro.steps, [&](MacroStep& step) { return fixRemapIf(step.commandId, oldId, newId); });
}

bool LayoutRecoveryFixes::remapNestedMacroCallsInMacro(LayoutMacro& macro, const QString& oldId, const QString& newId) {
  return forEachStepDeep(macro.steps, [&](MacroStep& step) { return fixRemapIf(step.macroId, oldId, newId); });
}

bool LayoutRecoveryFixes::remapReauthOnLayoutCommand(LayoutModel& model, const QString& commandId, const QString& oldId,
                                                     const QString& newId) {
  const LayoutCommandPtr command = fixFindCommand(model, commandId);
  return command && fixRemapIf(command->reauthCommandId, oldId, newId);
}

bool LayoutRecoveryFixes::remapCommandOrderCommandId(LayoutModel& model, const QString& oldId, const QString& newId) {
  if (oldId.isEmpty() || newId.isEmpty() || oldId == newId) return false;
  QStringList& order = *model.commandOrder;
  const qsizetype at = order.indexOf(commandOrderEntry(oldId));
  if (at < 0) return false;
  const QString newEntry = commandOrderEntry(newId);
  if (order.contains(newEntry)) {
    order.removeAt(at);  // the command keeps the place it already has
  } else {
    order[at] = newEntry;
  }
  return true;
}

std::optional<QString> LayoutRecoveryFixes::folderIdFromFolderOrderEntry(const QString& entry) {
  if (!isFolderOrderEntry(entry)) return std::nullopt;
  QString id = orderEntryId(entry);
  if (id.isEmpty()) return std::nullopt;
  return id;
}

}  // namespace brelo::kx7
