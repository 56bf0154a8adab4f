#pragma once
// Finds every reference inside a loaded layout that points at nothing
// (commands, macros, variables, pages, folders, group members, command-order
// entries) and reports each as an issue. It only reads the layout.
#include <QList>
#include <QSet>
#include <QString>

namespace brelo::kx7 {

class LayoutIssue;
class LayoutModel;

class LayoutIntegrityAnalyzer {
 public:
  // Issues in pass order: commands, command order, components, button
  // groups, macros. Folder, variable, component and page ids come from the
  // layout itself; command and macro ids from the two sets.
  static QList<LayoutIssue> analyze(const LayoutModel& layout, const QSet<QString>& knownCommandIds,
                                    const QSet<QString>& knownMacroIds);
  static QSet<QString> macroIdsFromLayout(const LayoutModel& layout);
};

}  // namespace brelo::kx7
