#include "feature/devices/kx7/layout_kits/layout_kit_selection_sync.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include <QHash>
#include <QSet>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_order.h"
#include "feature/devices/kx7/layout_kits/layout_kit_provenance.h"
#include "feature/devices/kx7/models/record_json.h"

namespace brelo::kx7 {
namespace {

std::atomic<qint64> g_syncIdCounter{0};

bool syncNamedLikeKit(const QString& folderName, const QString& kitFolder) {
  return folderName == kitFolder || folderName.startsWith(kitFolder + QStringLiteral(" ("));
}

QStringList syncDistinct(const QStringList& in) {
  QStringList out;
  QSet<QString> seen;
  for (const QString& s : in) {
    if (seen.contains(s)) continue;
    seen.insert(s);
    out.push_back(s);
  }
  return out;
}

// The first folder that holds a command of the kit, or none.
CommandFolderPtr syncKitFolderOf(const LayoutModel& model, const QString& kitId) {
  QSet<QString> folderIds;
  for (const LayoutCommandPtr& c : *model.commands) {
    if (c && c->folderId && c->layoutKitId == kitId) folderIds.insert(*c->folderId);
  }
  for (const CommandFolderPtr& f : *model.commandFolders) {
    if (f && folderIds.contains(f->id)) return f;
  }
  return nullptr;
}

// Drops every folder named after the kit that holds no command at all. A
// folder named so that still holds the user's own commands stays.
void _pruneEmptyKitFolders(LayoutModel& model, const LayoutKitDefinition& kit) {
  QSet<QString> used;
  for (const LayoutCommandPtr& c : *model.commands) {
    if (c && c->folderId) used.insert(*c->folderId);
  }
  QSet<QString> dropped;
  RecordList<CommandFolder> kept;
  for (const CommandFolderPtr& f : *model.commandFolders) {
    if (f && syncNamedLikeKit(f->name, kit.folderName) && !used.contains(f->id)) {
      dropped.insert(QStringLiteral("f:") + f->id);
      continue;
    }
    kept.push_back(f);
  }
  if (dropped.isEmpty()) return;
  *model.commandFolders = kept;
  model.commandOrder->removeIf([&](const QString& e) { return dropped.contains(e); });
}

}  // namespace

QString LayoutKitSelectionSync::_nextId() {
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const qint64 n = ++g_syncIdCounter;
  return QStringLiteral("kit_%1_%2").arg(static_cast<qint64>(micros)).arg(n);
}

LayoutKitSelectionSyncResult LayoutKitSelectionSync::apply(const QString& asset, const QString& deviceAddress,
                                                           const LayoutKitDefinition& kit,
                                                           std::optional<qint64> kitVersion, LayoutModel& model,
                                                           const QStringList& selectedPackIds,
                                                           const QStringList& selectedTemplateIds) {
  const QStringList selected = syncDistinct(selectedTemplateIds);
  const QSet<QString> selectedSet(selected.cbegin(), selected.cend());

  QHash<QString, const LayoutKitCommand*> kitById;
  for (const LayoutKitCommand& c : kit.commands) kitById.insert(c.id, &c);
  const LayoutKitFingerprints expected = LayoutKitProvenance::expectedFingerprints(kit, deviceAddress);

  // The scratch document: copies of the four parts that change. Pages,
  // groups and macros are only read, from the real layout.
  LayoutModel work(model.version, model.name, model.canvasWidth, model.canvasHeight, nullptr, model.infiniteCanvasMode);
  *work.commands = *model.commands;
  *work.commandFolders = *model.commandFolders;
  *work.commandOrder = *model.commandOrder;
  work.metadata = model.metadata ? makeJsonPtr(*model.metadata) : nullptr;

  QStringList groupOrder;
  QHash<QString, RecordList<LayoutCommand>> managed;
  int forked = 0;
  QSet<QString> forkedTemplates;
  for (const LayoutCommandPtr& c : *work.commands) {
    if (!c) continue;
    const LayoutKitCommandRelation rel = LayoutKitProvenance::classify(*c, kit.id, expected);
    if (rel == LayoutKitCommandRelation::handRolled) continue;
    const QString templateId = *c->layoutKitTemplateId;
    if (rel == LayoutKitCommandRelation::forked) {
      ++forked;
      forkedTemplates.insert(templateId);
      continue;
    }
    if (!managed.contains(templateId)) groupOrder.push_back(templateId);
    managed[templateId].push_back(c);
  }

  const QSet<QString> referenced = LayoutKitProvenance::collectReferencedCommandIds(model);

  LayoutKitSelectionSyncResult result;
  QSet<QString> marked;
  QStringList keptTemplates;
  for (const QString& templateId : groupOrder) {
    const RecordList<LayoutCommand>& copies = managed.value(templateId);
    const bool isSelected = selectedSet.contains(templateId);
    for (qsizetype i = 0; i < copies.size(); ++i) {
      const LayoutCommandPtr& c = copies[i];
      if (isSelected && i == 0) continue;
      if (!referenced.contains(c->id)) {
        marked.insert(c->id);
        continue;
      }
      if (!isSelected) {
        if (!keptTemplates.contains(templateId)) keptTemplates.push_back(templateId);
        result.keptReferenced.push_back(c->name + QStringLiteral(" (") + templateId + QStringLiteral(")"));
      }
    }
  }
  result.removed = static_cast<int>(marked.size());
  if (!marked.isEmpty()) {
    work.commands->removeIf([&](const LayoutCommandPtr& c) { return c && marked.contains(c->id); });
    work.commandOrder->removeIf([&](const QString& e) {
      return e.startsWith(QLatin1String("c:")) && marked.contains(e.mid(2));
    });
  }

  QStringList toAdd;
  for (const QString& templateId : selected) {
    if (managed.contains(templateId) || forkedTemplates.contains(templateId) || !kitById.contains(templateId)) continue;
    toAdd.push_back(templateId);
  }

  if (!toAdd.isEmpty()) {
    CommandFolderPtr folder = syncKitFolderOf(work, kit.id);
    if (!folder) {
      for (const CommandFolderPtr& f : *work.commandFolders) {
        if (f && syncNamedLikeKit(f->name, kit.folderName)) {
          folder = f;
          break;
        }
      }
    }
    if (!folder) {
      folder = std::make_shared<CommandFolder>(_nextId(), kit.folderName);
      work.commandFolders->push_back(folder);
      const QString entry = QStringLiteral("f:") + folder->id;
      if (!work.commandOrder->contains(entry)) work.commandOrder->push_back(entry);
    }
    QList<LayoutCommandPtr> fresh;
    for (const QString& templateId : toAdd) {
      LayoutCommandPtr c = kitById.value(templateId)->expand(kit.commandDefaults, _nextId(), deviceAddress);
      c->folderId = folder->id;
      c->layoutKitId = kit.id;
      c->layoutKitTemplateId = templateId;
      c->layoutKitFingerprint = expected.value(templateId);
      fresh.push_back(c);
    }
    insertGeneratedCommandsInOrder(work, folder->id, fresh);
    result.folderName = folder->name;
    result.added = static_cast<int>(fresh.size());
  } else {
    CommandFolderPtr folder = syncKitFolderOf(work, kit.id);
    result.folderName = folder ? folder->name : kit.folderName;
  }

  _pruneEmptyKitFolders(work, kit);

  LayoutKitMembership membership;
  membership.kitId = kit.id;
  membership.kitVersion = kitVersion;
  membership.asset = asset;
  QStringList templates = syncDistinct(selected + keptTemplates);
  std::sort(templates.begin(), templates.end());
  QStringList packs = syncDistinct(selectedPackIds);
  std::sort(packs.begin(), packs.end());
  membership.selectedTemplateIds = templates;
  membership.selectedPackIds = packs;
  LayoutKitProvenance::writeMembership(work, membership);

  result.forksKept = forked;

  // Swap in; the lists are assigned in place so views sharing them follow.
  *model.commands = *work.commands;
  *model.commandFolders = *work.commandFolders;
  *model.commandOrder = *work.commandOrder;
  model.metadata = work.metadata;
  return result;
}

}  // namespace brelo::kx7
