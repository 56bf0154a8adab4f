#include "feature/devices/kx7/persistence/layout_recovery/layout_integrity_analyzer.h"

#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/component_refs.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_issue.h"

namespace brelo::kx7 {

namespace {

using Category = LayoutIssueCategory;
using recovery_detail::isCommandOrderEntry;
using recovery_detail::isFolderOrderEntry;
using recovery_detail::orderEntryId;

// The fixed texts of the findings; %1, %2, ... are filled in order.
constexpr const char* kMsgCommandFolder = "Command \"%1\" references missing folder id %2.";
constexpr const char* kDetailCommandFolder =
    "Create a folder with this id, or clear the folder assignment on the command.";
constexpr const char* kMsgCommandReauth = "Command \"%1\" reauthCommandId \"%2\" is not in the command library.";
constexpr const char* kMsgOrderFolder = "commandOrder references missing folder id \"%1\".";
constexpr const char* kMsgOrderCommand = "commandOrder references missing command id \"%1\" (not in merged library).";
constexpr const char* kMsgComponentRef = "%1 references missing %2 id \"%3\" on %4 \"%5\".";
constexpr const char* kMsgDropdownPage = "Page jump dropdown allow-list references missing page id \"%1\".";
constexpr const char* kMsgButtonPage = "Page jump button references missing page id \"%1\".";
constexpr const char* kMsgActionPage = "%1 references missing page id \"%2\".";
constexpr const char* kMsgOrphan = "Component \"%1\" has group index values but is not in any button group.";
constexpr const char* kMsgGroupMembers = "Button group \"%1\" (%2) lists missing component id(s): %3.";
constexpr const char* kMsgGroupCommand = "Button group \"%1\" sharedCommandId \"%2\" is not in the command library.";
constexpr const char* kMsgGroupMacro = "Button group \"%1\" sharedMacroId \"%2\" is not in the macro library.";
constexpr const char* kMsgGroupVariable = "Button group \"%1\" sharedVariableId \"%2\" is not defined.";
constexpr const char* kMsgStepCommand = "Macro \"%1\" step references missing command id \"%2\".";
constexpr const char* kMsgStepMacro = "Macro \"%1\" step references missing macro id \"%2\".";
constexpr const char* kMsgStepPage = "Macro \"%1\" page-jump step references missing page id \"%2\".";

QString analyzerText(const char* pattern) { return QString::fromUtf8(pattern); }

bool analyzerHasText(const std::optional<QString>& v) { return v && !v->isEmpty(); }

// One analysis: the derived id sets and the growing list of findings.
class IntegrityRun {
 public:
  IntegrityRun(const LayoutModel& layout, const QSet<QString>& knownCommandIds, const QSet<QString>& knownMacroIds)
      : m_layout(layout), m_commands(knownCommandIds), m_macros(knownMacroIds) {
    for (const auto& f : *layout.commandFolders) m_folders.insert(f->id);
    for (const auto& v : *layout.variables) m_variables.insert(v->id);
    for (const auto& page : *layout.pages) {
      m_pages.insert(page->id);
      for (const auto& c : page->components) {
        if (c) m_components.insert(c->id);
      }
    }
    for (const auto& g : *layout.buttonGroups) {
      for (const QString& id : *g->componentIds) m_groupMembers.insert(id);
    }
  }

  QList<LayoutIssue> run() {
    commandsPass();
    commandOrderPass();
    componentsPass();
    groupsPass();
    macrosPass();
    return std::move(m_issues);
  }

 private:
  void add(Category category, QString message, LayoutIssueFields fields) {
    m_issues.append(LayoutIssue::parse(category, std::move(message), std::move(fields)));
  }

  void commandsPass() {
    for (const auto& command : *m_layout.commands) {
      if (analyzerHasText(command->folderId) && !m_folders.contains(*command->folderId)) {
        add(Category::invalidCommandFolder, analyzerText(kMsgCommandFolder).arg(command->name, *command->folderId),
            {.commandId = command->id, .folderId = command->folderId, .detail = analyzerText(kDetailCommandFolder)});
      }
      if (analyzerHasText(command->reauthCommandId) && !m_commands.contains(*command->reauthCommandId)) {
        add(Category::reauthCommandMissing,
            analyzerText(kMsgCommandReauth).arg(command->name, *command->reauthCommandId),
            {.commandId = command->id, .detail = command->reauthCommandId});
      }
    }
  }

  void commandOrderPass() {
    for (const QString& entry : *m_layout.commandOrder) {
      const QString id = orderEntryId(entry);
      if (isFolderOrderEntry(entry)) {
        if (!m_folders.contains(id)) {
          add(Category::commandOrderStaleEntry, analyzerText(kMsgOrderFolder).arg(id),
              {.severity = LayoutIssueSeverity::info, .commandOrderEntry = entry});
        }
      } else if (isCommandOrderEntry(entry) && !m_commands.contains(id)) {
        add(Category::commandOrderStaleEntry, analyzerText(kMsgOrderCommand).arg(id),
            {.commandId = id, .commandOrderEntry = entry});
      }
    }
  }

  // ---- pass 3 ----

  // The three reference checks of a component differ only in the set, the
  // word of the message, the category and the field that takes the id.
  void checkRef(const QSet<QString>& known, const char* word, Category category,
                std::optional<QString> LayoutIssueFields::*field, const std::optional<QString>& id,
                const QString& label) {
    if (!analyzerHasText(id) || known.contains(*id)) return;
    LayoutIssueFields fields{.pageId = m_pageId, .componentId = m_component->id};
    fields.*field = id;
    add(category, componentMessage(label, word, *id), std::move(fields));
  }

  void checkCmd(const std::optional<QString>& id, const QString& label) {
    checkRef(m_commands, "command", Category::missingCommand, &LayoutIssueFields::commandId, id, label);
  }

  void checkMacro(const std::optional<QString>& id, const QString& label) {
    checkRef(m_macros, "macro", Category::missingMacro, &LayoutIssueFields::macroId, id, label);
  }

  void checkVar(const std::optional<QString>& id, const QString& label) {
    checkRef(m_variables, "variable", Category::missingVariable, &LayoutIssueFields::variableId, id, label);
  }

  void checkPage(const std::optional<QString>& id, const QString& message) {
    if (!analyzerHasText(id) || m_pages.contains(*id)) return;
    add(Category::missingPage, message, {.pageId = m_pageId, .componentId = m_component->id, .detail = id});
  }

  void checkActionItems(const QList<LayoutActionItem>& items, const QString& label) {
    for (qsizetype i = 0; i < items.size(); ++i) {
      const LayoutActionItem& item = items[i];
      const QString itemLabel = label + QStringLiteral(" action ") + QString::number(i + 1);
      checkCmd(item.commandId, itemLabel);
      checkMacro(item.macroId, itemLabel);
      checkVar(item.setVariableId, itemLabel);
      if (item.targetPageId)
        checkPage(item.targetPageId, analyzerText(kMsgActionPage).arg(itemLabel, *item.targetPageId));
    }
  }

  QString componentMessage(const QString& label, const char* what, const QString& id) const {
    return analyzerText(kMsgComponentRef).arg(label, QLatin1String(what), id, m_component->type, m_component->id);
  }

  void checkOrphan(const std::optional<GroupIndexValues>& values) {
    if (!values || values->empty() || m_groupMembers.contains(m_component->id)) return;
    add(Category::orphanGroupMembership, analyzerText(kMsgOrphan).arg(m_component->id),
        {.severity = LayoutIssueSeverity::info, .pageId = m_pageId, .componentId = m_component->id});
  }

  void visitComponent(const UIComponent& c) {
    if (const auto* pd = dynamic_cast<const PageJumpDropdownComponent*>(&c)) {
      checkMacro(pd->macroId, QStringLiteral("PageJumpDropdown"));
      for (const QString& pageId : pd->pageIds) {
        if (!pageId.isEmpty()) checkPage(pageId, analyzerText(kMsgDropdownPage).arg(pageId));
      }
    } else if (const auto* pj = dynamic_cast<const PageJumpButtonComponent*>(&c)) {
      checkMacro(pj->macroId, QStringLiteral("PageJumpButton"));
      if (pj->targetPageId) checkPage(pj->targetPageId, analyzerText(kMsgButtonPage).arg(*pj->targetPageId));
    } else if (const auto* popup = dynamic_cast<const PopupMenuComponent*>(&c)) {
      checkActionItems(popup->items, QStringLiteral("PopupMenu"));
    } else if (const auto* rtsp = dynamic_cast<const RTSPComponent*>(&c)) {
      checkVar(rtsp->variableId, QStringLiteral("RTSP"));
      checkActionItems(rtsp->tapActions, QStringLiteral("RTSP tap"));
    } else if (const auto* text = dynamic_cast<const TextComponent*>(&c)) {
      checkVar(text->variableId, QStringLiteral("Text"));
    } else if (const auto* tg = dynamic_cast<const ToggleGroupComponent*>(&c)) {
      checkVar(tg->variableId, QStringLiteral("ToggleGroup"));
    } else if (const auto* tb = dynamic_cast<const ToggleButtonComponent*>(&c)) {
      checkVar(tb->variableId, QStringLiteral("ToggleButton"));
      for (const auto& edge : tb->commandIdsOnEdge) checkCmd(edge, QStringLiteral("ToggleButton edge"));
    } else if (const auto* radio = dynamic_cast<const RadioGroupComponent*>(&c)) {
      const QString label = QStringLiteral("RadioGroup");
      checkCmd(radio->commandId, label);
      checkMacro(radio->macroId, label);
      checkVar(radio->variableId, label);
    } else if (const auto* dl = dynamic_cast<const DropdownWithLabelComponent*>(&c)) {
      const QString label = QStringLiteral("DropdownWithLabel");
      checkCmd(dl->commandId, label);
      checkMacro(dl->macroId, label);
      checkVar(dl->variableId, label);
      checkOrphan(dl->groupIndexValues);
    } else if (const auto* d = dynamic_cast<const DropdownComponent*>(&c)) {
      const QString label = QStringLiteral("Dropdown");
      checkCmd(d->commandId, label);
      checkVar(d->variableId, label);
      checkOrphan(d->groupIndexValues);
    } else if (const auto* b = dynamic_cast<const ButtonComponent*>(&c)) {
      const QString label = QStringLiteral("Button");
      checkCmd(b->commandId, label);
      checkCmd(b->overrideCommandId, QStringLiteral("overrideCommandId"));
      checkMacro(b->macroId, label);
      checkVar(b->variableId, label);
      checkOrphan(b->groupIndexValues);
    }
  }

  void componentsPass() {
    for (const auto& page : *m_layout.pages) {
      m_pageId = page->id;
      for (const auto& c : page->components) {
        if (!c) continue;
        m_component = c.get();
        visitComponent(*c);
      }
    }
    m_component = nullptr;
  }

  // ---- pass 4 ----

  void groupsPass() {
    for (const auto& g : *m_layout.buttonGroups) {
      QStringList missing;
      for (const QString& id : *g->componentIds) {
        if (!m_components.contains(id)) missing.append(id);
      }
      if (!missing.isEmpty()) {
        add(Category::buttonGroupStaleComponentIds,
            analyzerText(kMsgGroupMembers).arg(g->name, g->id, missing.join(QStringLiteral(", "))),
            {.groupId = g->id, .detail = missing.join(QLatin1Char(','))});
      }
      if (analyzerHasText(g->sharedCommandId) && !m_commands.contains(*g->sharedCommandId)) {
        add(Category::buttonGroupMissingSharedCommand, analyzerText(kMsgGroupCommand).arg(g->name, *g->sharedCommandId),
            {.commandId = g->sharedCommandId, .groupId = g->id});
      }
      if (analyzerHasText(g->sharedMacroId) && !m_macros.contains(*g->sharedMacroId)) {
        add(Category::missingMacro, analyzerText(kMsgGroupMacro).arg(g->name, *g->sharedMacroId),
            {.macroId = g->sharedMacroId, .groupId = g->id});
      }
      if (analyzerHasText(g->sharedVariableId) && !m_variables.contains(*g->sharedVariableId)) {
        add(Category::missingVariable, analyzerText(kMsgGroupVariable).arg(g->name, *g->sharedVariableId),
            {.variableId = g->sharedVariableId, .groupId = g->id});
      }
    }
  }

  // ---- pass 5 ----

  void walk(const LayoutMacro& macro, const MacroStep& step) {
    if (analyzerHasText(step.commandId) && !m_commands.contains(*step.commandId)) {
      add(Category::missingCommand, analyzerText(kMsgStepCommand).arg(macro.name, *step.commandId),
          {.commandId = step.commandId, .macroId = macro.id});
    }
    // A macro may call itself (a loop by recursion): not a dangling reference.
    if (analyzerHasText(step.macroId) && *step.macroId != macro.id && !m_macros.contains(*step.macroId)) {
      add(Category::missingMacro, analyzerText(kMsgStepMacro).arg(macro.name, *step.macroId),
          {.macroId = macro.id, .detail = step.macroId});
    }
    if (recovery_detail::isPageJumpStep(step) && analyzerHasText(step.targetPageId) &&
        !m_pages.contains(*step.targetPageId)) {
      add(Category::missingPage, analyzerText(kMsgStepPage).arg(macro.name, *step.targetPageId),
          {.pageId = step.targetPageId, .macroId = macro.id});
    }
    if (step.bodySteps) {
      for (const auto& body : *step.bodySteps) {
        if (body) walk(macro, *body);
      }
    }
  }

  void macrosPass() {
    for (const auto& macro : *m_layout.macros) {
      for (const auto& step : macro->steps) {
        if (step) walk(*macro, *step);
      }
    }
  }

  const LayoutModel& m_layout;
  const QSet<QString>& m_commands;
  const QSet<QString>& m_macros;
  QSet<QString> m_folders;
  QSet<QString> m_variables;
  QSet<QString> m_components;
  QSet<QString> m_pages;
  QSet<QString> m_groupMembers;
  QList<LayoutIssue> m_issues;
  QString m_pageId;
  const UIComponent* m_component = nullptr;
};

}  // namespace

QList<LayoutIssue> LayoutIntegrityAnalyzer::analyze(const LayoutModel& layout, const QSet<QString>& knownCommandIds,
                                                    const QSet<QString>& knownMacroIds) {
  return IntegrityRun(layout, knownCommandIds, knownMacroIds).run();
}

QSet<QString> LayoutIntegrityAnalyzer::macroIdsFromLayout(const LayoutModel& layout) {
  QSet<QString> ids;
  for (const auto& m : *layout.macros) ids.insert(m->id);
  return ids;
}

}  // namespace brelo::kx7
