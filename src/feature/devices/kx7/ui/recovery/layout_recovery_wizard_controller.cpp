#include "feature/devices/kx7/ui/recovery/layout_recovery_wizard_controller.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_library.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_integrity_analyzer.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_lenient_deserializer.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_recovery_context.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_recovery_fixes.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"
#include "feature/devices/kx7/ui/recovery/layout_recovery_texts.h"

namespace brelo::kx7 {

namespace rt = recovery_text;
using Cat = LayoutIssueCategory;

namespace {

QString rwText(const char* text) { return QString::fromUtf8(text); }

bool rwHasText(const std::optional<QString>& value) { return value && !value->isEmpty(); }

ComponentPtr rwFindComponent(const LayoutModel& layout, const std::optional<QString>& id) {
  if (!id) return nullptr;
  for (const auto& page : *layout.pages)
    for (const auto& c : page->components)
      if (c && c->id == *id) return c;
  return nullptr;
}

OperationPagePtr rwPageHolding(const LayoutModel& layout, const QString& id) {
  for (const auto& page : *layout.pages)
    for (const auto& c : page->components)
      if (c && c->id == id) return page;
  return nullptr;
}

bool rwHasCommand(const LayoutModel& layout, const std::optional<QString>& id) {
  if (!id) return false;
  return std::any_of(layout.commands->begin(), layout.commands->end(),
                     [&](const LayoutCommandPtr& c) { return c && c->id == *id; });
}

bool rwActionItemsHoldVariable(const QList<LayoutActionItem>& items, const QString& variableId) {
  return std::any_of(items.begin(), items.end(),
                     [&](const LayoutActionItem& item) { return item.setVariableId == variableId; });
}


}  // namespace

QString recoveryIssueActionLabel(RecoveryIssueAction action) {
  switch (action) {
    case RecoveryIssueAction::fix: return rwText(rt::kFix);
    case RecoveryIssueAction::clear:
    case RecoveryIssueAction::clearFolder: return rwText(rt::kClear);
    case RecoveryIssueAction::remap: return rwText(rt::kRemap);
    case RecoveryIssueAction::openInEditor: return rwText(rt::kOpenInEditor);
    case RecoveryIssueAction::createVariable: return rwText(rt::kCreateVariable);
    case RecoveryIssueAction::createFolder: return rwText(rt::kCreateFolder);
    case RecoveryIssueAction::removeFromOrder: return rwText(rt::kRemoveFromOrder);
  }
  return {};
}

LayoutRecoveryWizardController::LayoutRecoveryWizardController(LayoutRecoveryWizardArgs args,
                                                               LayoutRecoveryWizardHost* host, QObject* parent)
    : QObject(parent), m_args(std::move(args)), m_host(host), m_loadIssues(m_args.loadIssues) {
  if (!m_args.layout) throw std::invalid_argument("LayoutRecoveryWizardController: no layout");
  refresh();
}

LayoutRecoveryWizardController::~LayoutRecoveryWizardController() = default;

// ---- the list ----

QSet<QString> LayoutRecoveryWizardController::commandIds() const {
  if (m_args.device) return mergedKnownCommandIds(layout(), *m_args.device);
  QSet<QString> ids;
  for (const auto& c : *layout().commands)
    if (c) ids.insert(c->id);
  return ids;
}

QSet<QString> LayoutRecoveryWizardController::macroIds() const { return LayoutIntegrityAnalyzer::macroIdsFromLayout(layout()); }

QSet<QString> LayoutRecoveryWizardController::pageIds() const {
  QSet<QString> ids;
  for (const auto& p : *layout().pages) ids.insert(p->id);
  return ids;
}

void LayoutRecoveryWizardController::pruneStaleLoadIssues() {
  m_loadIssues.removeIf([this](const LayoutIssue& issue) {
    if (!issue.componentId()) return false;
    const ComponentPtr c = rwFindComponent(layout(), issue.componentId());
    if (!c) return true;
    const bool aboutPlaceholder = issue.category() == Cat::parseError || issue.category() == Cat::unknownComponentType;
    return aboutPlaceholder && !dynamic_cast<PlaceholderComponent*>(c.get());
  });
}

LayoutIssueList LayoutRecoveryWizardController::mergedIssuesList() {
  pruneStaleLoadIssues();
  const LayoutIssueList fresh = LayoutIntegrityAnalyzer::analyze(layout(), commandIds(), macroIds());
  QSet<QString> freshMessages;
  for (const auto& issue : fresh) freshMessages.insert(issue.message());
  LayoutIssueList out;
  for (const auto& issue : m_loadIssues)
    if (!freshMessages.contains(issue.message())) out.append(issue);
  out.append(fresh);
  return out;
}

void LayoutRecoveryWizardController::refresh() {
  m_issues = mergedIssuesList();
  QSet<QString> listed;
  for (const auto& issue : m_issues) listed.insert(issue.batchSelectionKey());
  m_selectedKeys.intersect(listed);

  m_groups.clear();
  QHash<int, qsizetype> groupIndex;
  for (const auto& issue : m_issues) {
    const int cat = static_cast<int>(issue.category());
    auto it = groupIndex.find(cat);
    if (it == groupIndex.end()) {
      it = groupIndex.insert(cat, m_groups.size());
      m_groups.append({issue.category(), {}, 0});
    }
    m_groups[*it].issues.append(issue);
  }
  std::stable_sort(m_groups.begin(), m_groups.end(), [](const RecoveryCategoryGroup& a, const RecoveryCategoryGroup& b) {
    return a.issues.size() > b.issues.size();
  });

  m_fixable = 0;
  m_selected = 0;
  for (auto& group : m_groups) {
    for (const auto& issue : group.issues) {
      if (!canApplyFix(issue)) continue;
      ++group.fixable;
      ++m_fixable;
      if (m_selectedKeys.contains(issue.batchSelectionKey())) ++m_selected;
    }
    if (!m_expanded.contains(static_cast<int>(group.category)))
      m_expanded.insert(static_cast<int>(group.category), group.issues.size() <= kExpandedCategoryMax);
  }
  Q_EMIT changed();
}

bool LayoutRecoveryWizardController::bannerShown() const { return m_args.usedLenientLoader || m_args.strictLoadError; }

QString LayoutRecoveryWizardController::bannerText() const {
  if (m_args.strictLoadError) return rwText(rt::kBannerStrictFailed).arg(*m_args.strictLoadError);
  return rwText(rt::kBannerLenient);
}

QString LayoutRecoveryWizardController::summaryText() const {
  return rwText(rt::kSummary).arg(m_issues.size()).arg(m_fixable);
}

QString LayoutRecoveryWizardController::selectionText() const {
  return rwText(rt::kSelectedOfFixable).arg(m_selected).arg(m_fixable);
}

bool LayoutRecoveryWizardController::categoryExpanded(LayoutIssueCategory category) const {
  return m_expanded.value(static_cast<int>(category), true);
}

void LayoutRecoveryWizardController::setCategoryExpanded(LayoutIssueCategory category, bool expanded) {
  m_expanded.insert(static_cast<int>(category), expanded);
}

// ---- selection ----

bool LayoutRecoveryWizardController::isSelected(const LayoutIssue& issue) const {
  return m_selectedKeys.contains(issue.batchSelectionKey());
}

void LayoutRecoveryWizardController::setSelected(const LayoutIssue& issue, bool on) {
  if (on && !canApplyFix(issue)) return;
  if (on)
    m_selectedKeys.insert(issue.batchSelectionKey());
  else
    m_selectedKeys.remove(issue.batchSelectionKey());
  refresh();
}

void LayoutRecoveryWizardController::selectAllFixableInCategory(LayoutIssueCategory category) {
  for (const auto& issue : m_issues)
    if (issue.category() == category && canApplyFix(issue)) m_selectedKeys.insert(issue.batchSelectionKey());
  refresh();
}

void LayoutRecoveryWizardController::clearCategorySelection(LayoutIssueCategory category) {
  for (const auto& issue : m_issues)
    if (issue.category() == category) m_selectedKeys.remove(issue.batchSelectionKey());
  refresh();
}

void LayoutRecoveryWizardController::selectAllFixable() {
  for (const auto& issue : m_issues)
    if (canApplyFix(issue)) m_selectedKeys.insert(issue.batchSelectionKey());
  refresh();
}

void LayoutRecoveryWizardController::clearSelection() {
  m_selectedKeys.clear();
  refresh();
}

// ---- common tails ----

bool LayoutRecoveryWizardController::hostShown() const { return m_host && !m_closed && m_host->isShown(); }

void LayoutRecoveryWizardController::message(const QString& text) {
  if (hostShown()) m_host->showMessage(text);
}

void LayoutRecoveryWizardController::layoutChanged() {
  if (m_args.onLayoutChanged) m_args.onLayoutChanged();
}

void LayoutRecoveryWizardController::afterBulk(const QString& text) {
  m_selectedKeys.clear();
  refresh();
  QPointer<LayoutRecoveryWizardController> self(this);
  layoutChanged();
  if (!self) return;
  const qsizetype remaining = mergedIssuesList().size();
  message(text.contains(QLatin1String("%1")) ? text.arg(remaining) : text);
}

void LayoutRecoveryWizardController::afterIssueMutation(const LayoutIssue& issue, const QString& snackMessage) {
  m_recoveryApplied = true;
  m_selectedKeys.remove(issue.batchSelectionKey());
  refresh();
  QPointer<LayoutRecoveryWizardController> self(this);
  layoutChanged();
  if (!self) return;
  message(snackMessage.isEmpty() ? rwText(rt::kAppliedFix) : snackMessage);
}

QCoro::Task<bool> LayoutRecoveryWizardController::confirmBulk(const char* title, const char* text, const char* action) {
  if (!hostShown()) co_return false;
  QPointer<LayoutRecoveryWizardController> self(this);
  RecoveryConfirmation ask{rwText(title), rwText(text), rwText(action), false};
  const bool yes = co_await m_host->confirm(ask);
  co_return yes && self && self->hostShown();
}

// ---- bulk actions ----

namespace {
// The message of a bulk action: the "nothing" text, or the count filled in
// with the remaining count left as %1 for the tail.
QString rwBulkMessage(int n, const char* none, const char* some) {
  if (n < 1) return rwText(none);
  return rwText(some).arg(n).arg(QLatin1String("%1"));
}
}  // namespace

void LayoutRecoveryWizardController::applyAllSafeFixes() {
  snapshotUndo();
  const int n = LayoutRecoveryFixes::applySafeFixes(layout(), commandIds());
  if (n > 0) m_recoveryApplied = true;
  afterBulk(rwBulkMessage(n, rt::kNoSafeFixes, rt::kAppliedSafeFixes));
}

QCoro::Task<void> LayoutRecoveryWizardController::clearAllMissingCommandRefs() {
  QPointer<LayoutRecoveryWizardController> self(this);
  const bool yes = co_await confirmBulk(rt::kConfirmClearCommandsTitle, rt::kConfirmClearCommandsText, rt::kClear);
  if (!self || !yes) co_return;
  snapshotUndo();
  const int n = LayoutRecoveryFixes::clearAllMissingCommandIdsEverywhere(layout(), commandIds());
  if (n > 0) m_recoveryApplied = true;
  afterBulk(rwBulkMessage(n, rt::kNoMissingCommands, rt::kClearedCommands));
}

QCoro::Task<void> LayoutRecoveryWizardController::clearAllMissingPageRefs() {
  QPointer<LayoutRecoveryWizardController> self(this);
  const bool yes = co_await confirmBulk(rt::kConfirmClearPagesTitle, rt::kConfirmClearPagesText, rt::kClear);
  if (!self || !yes) co_return;
  snapshotUndo();
  const int n = LayoutRecoveryFixes::clearAllMissingPageIdsEverywhere(layout(), pageIds());
  if (n > 0) m_recoveryApplied = true;
  afterBulk(rwBulkMessage(n, rt::kNoMissingPages, rt::kClearedPages));
}

QCoro::Task<void> LayoutRecoveryWizardController::removeAllPlaceholders() {
  QPointer<LayoutRecoveryWizardController> self(this);
  const bool yes = co_await confirmBulk(rt::kConfirmRemovePlaceholdersTitle, rt::kConfirmRemovePlaceholdersText,
                                        rt::kRemove);
  if (!self || !yes) co_return;
  snapshotUndo();
  const int n = LayoutRecoveryFixes::removeAllPlaceholderComponents(layout());
  if (n > 0) m_recoveryApplied = true;
  afterBulk(rwBulkMessage(n, rt::kNoPlaceholders, rt::kRemovedPlaceholders));
}

void LayoutRecoveryWizardController::applySelectedFixes() {
  LayoutIssueList chosen;
  for (const auto& issue : mergedIssuesList())
    if (m_selectedKeys.contains(issue.batchSelectionKey()) && canApplyFix(issue)) chosen.append(issue);
  if (chosen.isEmpty()) {
    message(rwText(rt::kNothingSelected));
    return;
  }
  snapshotUndo();
  int k = 0;
  bool safeFixesRan = false;
  for (const auto& issue : chosen) {
    if (issue.category() == Cat::buttonGroupStaleComponentIds) {
      // One safe-fix pass mends every group at once.
      if (safeFixesRan) continue;
      safeFixesRan = true;
      if (LayoutRecoveryFixes::applySafeFixes(layout(), commandIds()) > 0) ++k;
      continue;
    }
    if (applyFixForIssue(issue)) ++k;
  }
  if (k > 0) m_recoveryApplied = true;
  afterBulk(rwBulkMessage(k, rt::kNoBatchChanges, rt::kAppliedBatch));
}

void LayoutRecoveryWizardController::copyStoredRawJson() {
  if (!rwHasText(m_args.rawStoredJson)) {
    message(rwText(rt::kNoRawJson));
    return;
  }
  if (m_host) m_host->copyToClipboard(*m_args.rawStoredJson);
  message(rwText(rt::kCopiedRaw));
}

void LayoutRecoveryWizardController::copyCurrentLayoutJson() {
  if (m_host) m_host->copyToClipboard(LayoutSerializer::exportToJsonString(layout()));
  message(rwText(rt::kCopiedCurrent));
}

QCoro::Task<void> LayoutRecoveryWizardController::scrapLayout() {
  if (!hostShown()) co_return;
  QPointer<LayoutRecoveryWizardController> self(this);
  RecoveryConfirmation ask{rwText(rt::kConfirmResetTitle), rwText(rt::kConfirmResetText), rwText(rt::kReset), true};
  const bool yes = co_await m_host->confirm(ask);
  if (!self || !yes || !hostShown()) co_return;

  LayoutModel& l = layout();
  l.pages->clear();
  l.pages->append(std::make_shared<OperationPage>(generateId(), rwText(rt::kNewPageName)));
  l.dispose();
  l.variables->clear();
  l.commands->clear();
  l.macros->clear();
  l.buttonGroups->clear();
  l.invalidateComponentGroupIndex();
  l.commandFolders->clear();
  l.commandOrder->clear();
  l.metadata = nullptr;
  m_loadIssues.clear();
  m_selectedKeys.clear();
  m_recoveryApplied = true;

  // The callback outlives this controller, which closing may delete.
  const auto onChanged = m_args.onLayoutChanged;
  if (hostShown()) {
    m_host->showMessage(rwText(rt::kLayoutCleared));
    m_closed = true;
    m_host->close({std::nullopt, true});
  }
  if (onChanged) onChanged();
}

void LayoutRecoveryWizardController::closeWizard() {
  if (m_closed || !m_host) return;
  m_closed = true;
  m_host->close({std::nullopt, m_recoveryApplied});
}

// ---- one issue: tests ----

bool LayoutRecoveryWizardController::missingVariableIsClearable(const LayoutIssue& issue) const {
  if (!issue.componentId() || !rwHasText(issue.variableId())) return false;
  const ComponentPtr c = rwFindComponent(layout(), issue.componentId());
  if (!c) return false;
  const QString& id = *issue.variableId();
  if (auto* popup = dynamic_cast<PopupMenuComponent*>(c.get())) return rwActionItemsHoldVariable(popup->items, id);
  if (auto* rtsp = dynamic_cast<RTSPComponent*>(c.get()))
    return rtsp->variableId == id || rwActionItemsHoldVariable(rtsp->tapActions, id);
  if (auto* t = dynamic_cast<TextComponent*>(c.get())) return t->variableId == id;
  if (auto* tg = dynamic_cast<ToggleGroupComponent*>(c.get())) return tg->variableId == id;
  if (auto* tb = dynamic_cast<ToggleButtonComponent*>(c.get())) return tb->variableId == id;
  if (auto* dl = dynamic_cast<DropdownWithLabelComponent*>(c.get())) return dl->variableId == id;
  if (auto* d = dynamic_cast<DropdownComponent*>(c.get())) return d->variableId == id;
  if (auto* b = dynamic_cast<ButtonComponent*>(c.get())) return b->variableId == id;
  return false;
}

bool LayoutRecoveryWizardController::missingGroupVariableIsClearable(const LayoutIssue& issue) const {
  if (!issue.groupId() || !rwHasText(issue.variableId())) return false;
  const ButtonGroupPtr group = layout().getGroupById(*issue.groupId());
  return group && group->sharedVariableId == issue.variableId();
}

bool LayoutRecoveryWizardController::canApplyFix(const LayoutIssue& issue) const {
  const LayoutModel& l = layout();
  switch (issue.category()) {
    case Cat::parseError:
    case Cat::unknownComponentType: return rwFindComponent(l, issue.componentId()) != nullptr;
    case Cat::skippedModelEntry: return false;
    case Cat::missingCommand:
    case Cat::missingMacro:
      if (rwFindComponent(l, issue.componentId())) return true;
      return issue.groupId() && l.getGroupById(*issue.groupId());
    case Cat::missingVariable: return missingVariableIsClearable(issue) || missingGroupVariableIsClearable(issue);
    case Cat::invalidCommandFolder: return rwHasText(issue.folderId()) && rwHasCommand(l, issue.commandId());
    case Cat::buttonGroupStaleComponentIds: return issue.groupId().has_value();
    case Cat::buttonGroupMissingSharedCommand: return issue.groupId() && l.getGroupById(*issue.groupId());
    case Cat::orphanGroupMembership: {
      const ComponentPtr c = rwFindComponent(l, issue.componentId());
      return dynamic_cast<ButtonComponent*>(c.get()) || dynamic_cast<DropdownComponent*>(c.get()) ||
             dynamic_cast<DropdownWithLabelComponent*>(c.get());
    }
    case Cat::commandOrderStaleEntry:
      return issue.commandOrderEntry() && l.commandOrder->contains(*issue.commandOrderEntry());
    case Cat::reauthCommandMissing: return rwHasCommand(l, issue.commandId());
    case Cat::missingPage: {
      const ComponentPtr c = issue.componentId() ? rwFindComponent(l, issue.componentId()) : nullptr;
      if (dynamic_cast<PageJumpDropdownComponent*>(c.get()) || dynamic_cast<PageJumpButtonComponent*>(c.get()) ||
          dynamic_cast<PopupMenuComponent*>(c.get()) || dynamic_cast<RTSPComponent*>(c.get()))
        return rwHasText(issue.detail());
      return issue.macroId() && rwHasText(issue.pageId());
    }
    default: return false;
  }
}

bool LayoutRecoveryWizardController::applyFixForIssue(const LayoutIssue& issue) {
  const bool changed = applyFixInPlace(issue);
  if (changed) m_recoveryApplied = true;
  return changed;
}

bool LayoutRecoveryWizardController::applyFixInPlace(const LayoutIssue& issue) {
  LayoutModel& l = layout();
  switch (issue.category()) {
    case Cat::parseError:
    case Cat::unknownComponentType:
      if (!issue.componentId()) return false;
      LayoutRecoveryFixes::removeComponent(l, *issue.componentId());
      return true;
    case Cat::missingCommand:
    case Cat::missingMacro: {
      if (const ComponentPtr c = rwFindComponent(l, issue.componentId())) {
        if (LayoutRecoveryFixes::clearCommandRefsOnComponent(*c, commandIds(), macroIds())) return true;
      }
      if (!issue.groupId()) return false;
      if (issue.category() == Cat::missingCommand)
        return LayoutRecoveryFixes::clearGroupSharedCommand(l, *issue.groupId(), commandIds());
      return LayoutRecoveryFixes::clearGroupSharedMacro(l, *issue.groupId(), macroIds());
    }
    case Cat::missingVariable:
      if (!rwHasText(issue.variableId())) return false;
      if (issue.groupId()) return LayoutRecoveryFixes::clearGroupSharedVariable(l, *issue.groupId(), *issue.variableId());
      if (issue.componentId())
        return LayoutRecoveryFixes::clearMissingVariableRef(l, *issue.componentId(), *issue.variableId());
      return false;
    case Cat::invalidCommandFolder:
      if (!rwHasText(issue.folderId())) return false;
      return LayoutRecoveryFixes::createMissingCommandFolder(l, *issue.folderId(),
                                                             rwText(rt::kRecoveredFolderName).arg(*issue.folderId()));
    case Cat::buttonGroupStaleComponentIds: return LayoutRecoveryFixes::applySafeFixes(l, commandIds()) > 0;
    case Cat::buttonGroupMissingSharedCommand:
      return issue.groupId() && LayoutRecoveryFixes::clearGroupSharedCommand(l, *issue.groupId(), commandIds());
    case Cat::orphanGroupMembership: {
      const ComponentPtr c = rwFindComponent(l, issue.componentId());
      if (auto* b = dynamic_cast<ButtonComponent*>(c.get())) {
        b->groupIndexValues.reset();
        return true;
      }
      if (auto* d = dynamic_cast<DropdownComponent*>(c.get())) {
        d->groupIndexValues.reset();
        return true;
      }
      if (auto* dl = dynamic_cast<DropdownWithLabelComponent*>(c.get())) {
        dl->groupIndexValues.reset();
        return true;
      }
      return false;
    }
    case Cat::commandOrderStaleEntry: {
      if (!issue.commandOrderEntry()) return false;
      const QString entry = *issue.commandOrderEntry();
      if (const auto folderId = LayoutRecoveryFixes::folderIdFromFolderOrderEntry(entry))
        return LayoutRecoveryFixes::createMissingCommandFolder(l, *folderId,
                                                               rwText(rt::kRecoveredFolderName).arg(*folderId));
      return LayoutRecoveryFixes::removeCommandOrderEntries(l, {entry}) > 0;
    }
    case Cat::reauthCommandMissing:
      return issue.commandId() && LayoutRecoveryFixes::clearReauthCommandId(l, *issue.commandId());
    case Cat::missingPage: return LayoutRecoveryFixes::clearMissingPageRefForIssue(l, issue);
    default: return false;
  }
}

bool LayoutRecoveryWizardController::canRemapIssue(const LayoutIssue& issue) const {
  switch (issue.category()) {
    case Cat::missingCommand:
    case Cat::missingMacro: return canApplyFix(issue);
    case Cat::missingVariable: {
      if (issue.groupId()) return missingGroupVariableIsClearable(issue);
      const ComponentPtr c = rwFindComponent(layout(), issue.componentId());
      if (auto* radio = dynamic_cast<RadioGroupComponent*>(c.get()))
        if (issue.variableId() && radio->variableId == *issue.variableId()) return true;
      return canApplyFix(issue);
    }
    case Cat::commandOrderStaleEntry: {
      const auto& entry = issue.commandOrderEntry();
      return entry && entry->startsWith(QLatin1String("c:")) && layout().commandOrder->contains(*entry);
    }
    case Cat::reauthCommandMissing: return canApplyFix(issue) && rwHasText(issue.detail());
    default: return false;
  }
}

std::optional<LayoutRecoveryFocusTarget> LayoutRecoveryWizardController::focusTargetForIssue(
    const LayoutIssue& issue) const {
  if (issue.componentId()) {
    if (issue.pageId()) return LayoutRecoveryFocusTarget{issue.pageId(), *issue.componentId()};
    if (const auto page = rwPageHolding(layout(), *issue.componentId()))
      return LayoutRecoveryFocusTarget{page->id, *issue.componentId()};
  }
  if (issue.groupId()) {
    if (const ButtonGroupPtr group = layout().getGroupById(*issue.groupId())) {
      for (const auto& member : *group->componentIds)
        if (const auto page = rwPageHolding(layout(), member)) return LayoutRecoveryFocusTarget{page->id, member};
    }
  }
  return std::nullopt;
}

QList<RecoveryIssueAction> LayoutRecoveryWizardController::issueActions(const LayoutIssue& issue) const {
  using A = RecoveryIssueAction;
  const bool fix = canApplyFix(issue);
  const bool remap = canRemapIssue(issue);
  // With edit mode locked the editor jump is not offered.
  const bool target = !m_args.editLocked && focusTargetForIssue(issue).has_value();
  if (!fix && !remap && !target) return {};
  switch (issue.category()) {
    case Cat::missingVariable: {
      if (!rwHasText(issue.variableId())) return {};
      QList<A> out{A::createVariable};
      if (remap) out.append(A::remap);
      if (fix) out.append(A::clear);
      return out;
    }
    case Cat::invalidCommandFolder:
      if (!rwHasText(issue.folderId()) || !issue.commandId()) return {};
      return {A::createFolder, A::clearFolder};
    case Cat::commandOrderStaleEntry:
      if (!issue.commandOrderEntry()) return {};
      if (LayoutRecoveryFixes::folderIdFromFolderOrderEntry(*issue.commandOrderEntry()))
        return {A::createFolder, A::removeFromOrder};
      return {A::remap, A::removeFromOrder};
    default: {
      QList<A> out;
      if (remap) out.append(A::remap);
      if (target) out.append(A::openInEditor);
      if (fix) out.append(A::fix);
      return out;
    }
  }
}

QCoro::Task<void> LayoutRecoveryWizardController::runIssueAction(LayoutIssue issue, RecoveryIssueAction action) {
  using A = RecoveryIssueAction;
  QPointer<LayoutRecoveryWizardController> self(this);
  LayoutModel& l = layout();
  switch (action) {
    case A::fix:
    case A::clear:
      if (applyFixForIssue(issue)) afterIssueMutation(issue);
      co_return;
    case A::clearFolder:
      if (issue.commandId() && LayoutRecoveryFixes::clearInvalidCommandFolderAssignment(l, *issue.commandId()))
        afterIssueMutation(issue);
      co_return;
    case A::removeFromOrder:
      if (issue.commandOrderEntry() &&
          LayoutRecoveryFixes::removeCommandOrderEntries(l, {*issue.commandOrderEntry()}) > 0)
        afterIssueMutation(issue);
      co_return;
    case A::createFolder: {
      std::optional<QString> folderId = issue.category() == Cat::invalidCommandFolder
                                            ? issue.folderId()
                                            : (issue.commandOrderEntry() ? LayoutRecoveryFixes::folderIdFromFolderOrderEntry(
                                                                               *issue.commandOrderEntry())
                                                                         : std::nullopt);
      if (!rwHasText(folderId)) co_return;
      const QString id = *folderId;
      const bool created = co_await promptCreateMissingFolder(id);
      if (!self || !created || !hostShown()) co_return;
      afterIssueMutation(issue);
      co_return;
    }
    case A::createVariable: {
      if (!rwHasText(issue.variableId())) co_return;
      const QString id = *issue.variableId();
      if (LayoutRecoveryFixes::createMissingVariable(l, id, rwText(rt::kVariableName).arg(id), issue.pageId(),
                                                     issue.componentId()))
        afterIssueMutation(issue, rwText(rt::kCreatedVariable).arg(id));
      co_return;
    }
    case A::remap: co_await remapIssue(issue); co_return;
    case A::openInEditor: openIssueInEditor(issue); co_return;
  }
}

QCoro::Task<void> LayoutRecoveryWizardController::remapIssue(LayoutIssue issue) {
  if (!canRemapIssue(issue) || !hostShown()) co_return;
  QPointer<LayoutRecoveryWizardController> self(this);
  QList<RecoveryPickItem> items;
  QString title;
  QString prompt;
  const Cat cat = issue.category();
  const bool commandKind = cat == Cat::missingCommand || cat == Cat::reauthCommandMissing ||
                           cat == Cat::commandOrderStaleEntry;
  if (commandKind) {
    items = commandPickItems();
    title = rwText(rt::kRemapCommandTitle);
    prompt = rwText(rt::kRemapCommandPrompt);
  } else if (cat == Cat::missingMacro) {
    items = macroPickItems();
    title = rwText(rt::kRemapMacroTitle);
    prompt = rwText(rt::kRemapMacroPrompt);
  } else {
    items = variablePickItems();
    title = rwText(rt::kRemapVariableTitle);
    prompt = rwText(rt::kRemapVariablePrompt);
  }
  const std::optional<QString> picked = co_await m_host->pickFromList(items, prompt, title);
  if (!self || !picked || picked->isEmpty() || !hostShown()) co_return;

  const QString id = *picked;
  if (commandKind) {
    if (!commandIds().contains(id)) {
      message(rwText(rt::kNotACommand));
      co_return;
    }
  } else if (cat == Cat::missingMacro) {
    if (!macroIds().contains(id)) {
      message(rwText(rt::kNotAMacro));
      co_return;
    }
  } else {
    const auto& vars = *layout().variables;
    if (std::none_of(vars.begin(), vars.end(), [&](const LayoutVariablePtr& v) { return v && v->id == id; })) {
      message(rwText(rt::kNotAVariable));
      co_return;
    }
  }
  if (LayoutRecoveryFixes::applyRemapForIssue(layout(), issue, id)) afterIssueMutation(issue, rwText(rt::kRemapped));
}

QCoro::Task<bool> LayoutRecoveryWizardController::promptCreateMissingFolder(QString folderId) {
  if (!hostShown()) co_return false;
  QPointer<LayoutRecoveryWizardController> self(this);
  const QString suggested = rwText(rt::kRecoveredFolderName).arg(folderId);
  const std::optional<QString> name = co_await m_host->askFolderName(folderId, suggested);
  if (!self || !name || !hostShown()) co_return false;
  const bool created = LayoutRecoveryFixes::createMissingCommandFolder(layout(), folderId, *name);
  if (!created) message(rwText(rt::kFolderNotCreated));
  co_return created;
}

void LayoutRecoveryWizardController::openIssueInEditor(const LayoutIssue& issue) {
  if (m_args.editLocked) return;
  const auto target = focusTargetForIssue(issue);
  if (!target) {
    message(rwText(rt::kNoFocusTarget));
    return;
  }
  if (m_closed || !m_host) return;
  m_closed = true;
  m_host->close({target, m_recoveryApplied});
}

// ---- pick items ----

namespace {
QList<RecoveryPickItem> rwSortedItems(QList<RecoveryPickItem> items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const RecoveryPickItem& a, const RecoveryPickItem& b) { return a.label < b.label; });
  return items;
}
RecoveryPickItem rwPickItem(const QString& id, const QString& name) {
  return {id, rwText(rt::kPickLabel).arg(name, id)};
}
}  // namespace

QList<RecoveryPickItem> LayoutRecoveryWizardController::commandPickItems() const {
  std::map<QString, QString> byId;
  if (m_args.device) {
    for (const auto& c : CommandLibrary::convertToLayoutCommands(CommandLibrary::extractDeviceCommands(*m_args.device)))
      if (c) byId[c->id] = c->name;
  }
  for (const auto& c : *layout().commands)
    if (c) byId[c->id] = c->name;
  QList<RecoveryPickItem> items;
  for (const auto& [id, name] : byId) items.append(rwPickItem(id, name));
  return rwSortedItems(items);
}

QList<RecoveryPickItem> LayoutRecoveryWizardController::macroPickItems() const {
  QList<RecoveryPickItem> items;
  for (const auto& m : *layout().macros)
    if (m) items.append(rwPickItem(m->id, m->name));
  return rwSortedItems(items);
}

QList<RecoveryPickItem> LayoutRecoveryWizardController::variablePickItems() const {
  QList<RecoveryPickItem> items;
  for (const auto& v : *layout().variables)
    if (v) items.append(rwPickItem(v->id, v->name));
  return rwSortedItems(items);
}

QList<RecoveryPickItem> LayoutRecoveryWizardController::filterPickItems(const QList<RecoveryPickItem>& items,
                                                                        const QString& filter) {
  const QString f = filter.trimmed().toLower();
  if (f.isEmpty()) return items;
  QList<RecoveryPickItem> out;
  for (const auto& item : items)
    if (item.id.toLower().contains(f) || item.label.toLower().contains(f)) out.append(item);
  return out;
}

// ---- menu ----

void LayoutRecoveryWizardController::replaceLayoutFromText(const QString& text) {
  const Json json = jsonParseStrict(text.toStdString());
  if (!json.is_object()) throw std::runtime_error(rt::kRawNotObject);
  const std::unique_ptr<LayoutModel> read = deserializeStrictThenLenient(json);
  layout().replaceContentsFrom(*read);
}

QCoro::Task<void> LayoutRecoveryWizardController::showRawJsonEditor() {
  if (!hostShown()) co_return;
  QPointer<LayoutRecoveryWizardController> self(this);
  const QString start = m_args.rawStoredJson ? *m_args.rawStoredJson : LayoutSerializer::exportToJsonString(layout());
  const std::optional<QString> text = co_await m_host->editRawJson(start);
  if (!self || !text || !hostShown()) co_return;
  try {
    replaceLayoutFromText(*text);
  } catch (const std::exception& e) {
    message(rwText(rt::kRawFailed).arg(QString::fromUtf8(e.what())));
    co_return;
  }
  m_loadIssues.clear();
  m_selectedKeys.clear();
  m_recoveryApplied = true;
  refresh();
  layoutChanged();
  if (self) message(rwText(rt::kRawReplaced));
}

void LayoutRecoveryWizardController::snapshotUndo() { m_undoSnapshotJson = LayoutSerializer::exportToJsonString(layout()); }

void LayoutRecoveryWizardController::restoreUndo() {
  if (!rwHasText(m_undoSnapshotJson)) return;
  try {
    replaceLayoutFromText(*m_undoSnapshotJson);
  } catch (const std::exception& e) {
    message(rwText(rt::kUndoFailed).arg(QString::fromUtf8(e.what())));
    return;
  }
  m_loadIssues.clear();
  m_selectedKeys.clear();
  m_recoveryApplied = true;
  refresh();
  QPointer<LayoutRecoveryWizardController> self(this);
  layoutChanged();
  if (self) message(rwText(rt::kUndoRestored));
}

QString LayoutRecoveryWizardController::issueReport() {
  const LayoutIssueList list = mergedIssuesList();
  QString out = rwText(rt::kReportHeader).arg(list.size()) + QLatin1Char('\n');
  out += rwText(rt::kReportDevice).arg(m_args.device ? m_args.device->item.tag : QString()) + QLatin1Char('\n');
  for (const auto& issue : list) {
    out += QLatin1Char('[') + layoutIssueSeverityName(issue.severity()) + QLatin1String("] ") +
           layoutIssueCategoryName(issue.category()) + QLatin1String(": ") + issue.message() + QLatin1Char('\n');
    if (rwHasText(issue.detail())) out += rwText(rt::kReportDetail).arg(*issue.detail()) + QLatin1Char('\n');
  }
  return out;
}

void LayoutRecoveryWizardController::exportIssueReport() {
  const QString report = issueReport();
  if (m_host) m_host->copyToClipboard(report);
  message(rwText(rt::kReportCopied));
}

}  // namespace brelo::kx7
