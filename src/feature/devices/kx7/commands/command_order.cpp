#include "feature/devices/kx7/commands/command_order.h"

#include <QSet>

namespace brelo::kx7 {

void insertGeneratedCommandsInOrder(LayoutModel& model, const QString& folderId,
                                    const QList<LayoutCommandPtr>& commands) {
  if (commands.isEmpty()) return;
  if (!model.commands) model.commands = makeRecordList<LayoutCommand>();
  if (!model.commandOrder) model.commandOrder = std::make_shared<QStringList>();
  QStringList& order = *model.commandOrder;

  // Only commands that were in the folder before this call count.
  QSet<QString> folderCommandEntries;
  for (const LayoutCommandPtr& c : *model.commands) {
    if (c && c->folderId && *c->folderId == folderId) folderCommandEntries.insert(QStringLiteral("c:") + c->id);
  }
  qsizetype at = -1;
  for (qsizetype i = order.size() - 1; i >= 0; --i) {
    if (folderCommandEntries.contains(order[i])) {
      at = i + 1;
      break;
    }
  }
  if (at < 0) {
    const qsizetype folderEntry = order.indexOf(QStringLiteral("f:") + folderId);
    at = folderEntry >= 0 ? folderEntry + 1 : order.size();
  }

  for (const LayoutCommandPtr& c : commands) {
    if (!c) continue;
    model.commands->push_back(c);
    const QString entry = QStringLiteral("c:") + c->id;
    if (order.contains(entry)) continue;
    order.insert(at, entry);
    ++at;
  }
}

}  // namespace brelo::kx7
