#pragma once
// What the command and macro pickers of the panel list: the entries that
// pass the panel-wide filter texts, always keeping the chosen one, and the
// name a command is shown by.
#include <optional>

#include <QList>
#include <QString>

#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

inline constexpr char kCommandFilterHint[] = "Filter by name, id, folder, or payload\u2026";
inline constexpr char kMacroFilterHint[] = "Filter macros by name, id, or trigger\u2026";

// The folder's name, or none for no, an empty or an unknown folder id.
std::optional<QString> resolvedFolderTitle(const LayoutModel* layout, const std::optional<QString>& folderId);
// "Name (Folder)", "Name (?)" for a folder that is not found, else the name.
QString commandPickerDisplayName(const LayoutModel* layout, const LayoutCommand& command);
QList<LayoutCommandPtr> filteredCommandsWithSelected(const QList<LayoutCommandPtr>& commands, const LayoutModel* layout,
                                                     const QString& filter, const std::optional<QString>& chosen);
QList<LayoutMacroPtr> filteredMacrosWithSelected(const QList<LayoutMacroPtr>& macros, const QString& filter,
                                                 const std::optional<QString>& chosen);

}  // namespace brelo::kx7
