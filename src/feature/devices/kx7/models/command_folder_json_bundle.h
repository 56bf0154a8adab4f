#pragma once
// The JSON text forms in which one command or one command folder is shown,
// copied and pasted by the command library. Every refusal is a
// LayoutFormatError whose message the paste dialog shows unchanged.
#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/command.h"

namespace brelo::kx7 {

class LayoutModel;
class CommandFolder;

QString encodeCommandEnvelope(const LayoutCommand& command);
LayoutCommandPtr decodeCommandEnvelope(const Json& map);
// An envelope or a bare command object.
LayoutCommandPtr parseCommandPasteJson(const QString& text);

QString encodeFolderBundle(const LayoutModel& layout, const CommandFolder& folder);
// Replaces the folder's commands by the bundle's; every check runs before
// the layout is changed.
void applyFolderBundleImport(LayoutModel& layout, const CommandFolder& folder, const Json& map);
void applyFolderBundleImportFromJsonString(LayoutModel& layout, const CommandFolder& folder, const QString& text);

// The folder's commands, those named by the command order first, each once.
QList<LayoutCommandPtr> orderedCommandsInFolder(const LayoutModel& layout, const QString& folderId);
// The command-order entries that name the folder's commands, in order.
QStringList commandOrderKeysForFolder(const LayoutModel& layout, const QString& folderId);

}  // namespace brelo::kx7
