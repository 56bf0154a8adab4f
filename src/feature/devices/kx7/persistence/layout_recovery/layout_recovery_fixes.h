#pragma once
// Repairs of a damaged layout in memory: remove what cannot be used, clear
// references that point nowhere, point a reference at another existing
// object, or create the missing folder or variable. Each operation changes
// the model in place and reports whether (or how much) it changed; a target
// that is not found changes nothing. Nothing here saves, and new ids are
// not checked: the caller picks them from what exists.
#include <QSet>
#include <QString>
#include <optional>

namespace brelo {
class UIComponent;
}

namespace brelo::kx7 {

class LayoutIssue;
class LayoutMacro;
class LayoutModel;

class LayoutRecoveryFixes {
 public:
  // ---- bulk repairs: the number of changes made ----

  // Drops stale command-order entries, folder assignments to missing folders
  // and group members that exist on no page; removes nothing else.
  static int applySafeFixes(LayoutModel& model, const QSet<QString>& knownCommandIds);
  static int removeAllPlaceholderComponents(LayoutModel& model);
  // Components changed plus macros changed.
  static int clearAllMissingPageIdsEverywhere(LayoutModel& model, const QSet<QString>& knownPageIds);
  // Components changed plus groups cleared plus macros changed.
  static int clearAllMissingCommandIdsEverywhere(LayoutModel& model, const QSet<QString>& knownCommandIds);
  // Removes every occurrence of the given entries.
  static int removeCommandOrderEntries(LayoutModel& model, const QSet<QString>& entries);

  // ---- single repairs: true when something changed ----

  // From every page and from every group's member list (first entry per group).
  static void removeComponent(LayoutModel& model, const QString& componentId);
  static bool clearCommandRefsOnComponent(UIComponent& component, const QSet<QString>& knownCommandIds,
                                          const QSet<QString>& knownMacroIds);
  static bool clearMissingVariableRef(LayoutModel& model, const QString& componentId, const QString& variableId);
  static bool clearMissingPageRefForIssue(LayoutModel& model, const LayoutIssue& issue);
  static bool clearGroupSharedCommand(LayoutModel& model, const QString& groupId, const QSet<QString>& knownCommandIds);
  static bool clearGroupSharedMacro(LayoutModel& model, const QString& groupId, const QSet<QString>& knownMacroIds);
  static bool clearGroupSharedVariable(LayoutModel& model, const QString& groupId, const QString& variableId);
  static bool clearReauthCommandId(LayoutModel& model, const QString& commandId);
  static bool clearInvalidCommandFolderAssignment(LayoutModel& model, const QString& commandId);
  static bool createMissingCommandFolder(LayoutModel& model, const QString& folderId, const QString& name);
  static bool createMissingVariable(LayoutModel& model, const QString& variableId, const QString& name,
                                    const std::optional<QString>& pageId, const std::optional<QString>& componentId);

  // Points the dangling reference an issue describes at `newId`.
  static bool applyRemapForIssue(LayoutModel& model, const LayoutIssue& issue, const QString& newId);
  static bool remapCommandRefsOnComponent(UIComponent& component, const QString& oldId, const QString& newId);
  static bool remapMacroRefsOnComponent(UIComponent& component, const QString& oldId, const QString& newId);
  static bool remapVariableOnComponent(UIComponent& component, const QString& oldId, const QString& newId);
  static bool remapGroupSharedCommand(LayoutModel& model, const QString& groupId, const QString& oldId,
                                      const QString& newId);
  static bool remapGroupSharedMacro(LayoutModel& model, const QString& groupId, const QString& oldId,
                                    const QString& newId);
  static bool remapGroupSharedVariable(LayoutModel& model, const QString& groupId, const QString& oldId,
                                       const QString& newId);
  static bool remapCommandInMacroSteps(LayoutMacro& macro, const QString& oldId, const QString& newId);
  static bool remapNestedMacroCallsInMacro(LayoutMacro& macro, const QString& oldId, const QString& newId);
  static bool remapReauthOnLayoutCommand(LayoutModel& model, const QString& commandId, const QString& oldId,
                                         const QString& newId);
  static bool remapCommandOrderCommandId(LayoutModel& model, const QString& oldId, const QString& newId);

  // The folder id of an "f:" entry with something after the prefix; none otherwise.
  static std::optional<QString> folderIdFromFolderOrderEntry(const QString& entry);
};

}  // namespace brelo::kx7
