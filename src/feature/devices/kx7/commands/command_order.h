#pragma once
// Keeping the layout's command order in step when generated commands join a
// folder: they go right after the folder's last command, else after the
// folder's own entry, else at the end.
#include <QList>
#include <QString>

#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

// Appends `commands` to the layout's commands and places a "c:<id>" order
// entry for each (in list order) at the folder's insertion point, unless the
// entry is already there. An empty list changes nothing.
void insertGeneratedCommandsInOrder(LayoutModel& model, const QString& folderId,
                                    const QList<LayoutCommandPtr>& commands);

}  // namespace brelo::kx7
