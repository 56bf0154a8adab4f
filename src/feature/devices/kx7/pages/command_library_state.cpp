#include "feature/devices/kx7/pages/command_library_state.h"

#include <chrono>

#include <QHash>
#include <QPointer>
#include <QUrl>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx7/commands/command_library.h"
#include "feature/devices/kx7/commands/command_library_texts.h"
#include "feature/devices/kx7/commands/command_order.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/models/command_folder_json_bundle.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/pages/layout_refresh_notify.h"
#include "feature/devices/kx7/persistence/layout_storage.h"

namespace brelo::kx7 {

namespace {

const QLatin1String kLibCommandPrefix(command_library_texts::kCommandPrefix);
const QLatin1String kLibFolderPrefix(command_library_texts::kFolderPrefix);

QString libCommandEntry(const QString& id) { return kLibCommandPrefix + id; }
QString libFolderEntry(const QString& id) { return kLibFolderPrefix + id; }

qint64 libNowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

qint64 libNowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

JsonPtr libCopyMap(const JsonPtr& map) { return map ? std::make_shared<Json>(*map) : nullptr; }

void libRemoveAll(QStringList& list, const QString& value) { list.removeAll(value); }

}  // namespace

// ---- derived row texts ----

namespace command_row {

QString payloadPreview(const LayoutCommand& command) {
  QString text;
  if (command.payloadString && !command.payloadString->isEmpty()) {
    text = *command.payloadString;
  } else {
    try {
      text = LayoutCommand::hexToString(command.payload);
    } catch (const LayoutFormatError&) {
      text = command.payload;
    }
  }
  if (text.size() <= 50) return text;
  return text.left(50) + QStringLiteral("...");
}

QString formatTargetAndPort(const std::optional<QString>& target, const std::optional<qint64>& port) {
  if (!target && !port) return {};
  if (!port) return *target;
  if (!target) return QStringLiteral(":%1").arg(*port);
  QUrl url(*target);
  if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty()) {
    const QString scheme = url.scheme().toLower();
    const bool isDefault = (scheme == QLatin1String("http") && *port == 80) ||
                           (scheme == QLatin1String("https") && *port == 443);
    url.setPort(isDefault ? -1 : static_cast<int>(*port));
    return url.toString();
  }
  return QStringLiteral("%1:%2").arg(*target, QString::number(*port));
}

QString protocolText(const LayoutCommand& command) {
  QString text = protocolName(command.protocol).toUpper();
  if (command.protocol == Protocol::http && command.httpMethod) {
    text += QStringLiteral(" (%1)").arg(httpMethodName(*command.httpMethod).toUpper());
  }
  return text;
}

QString oneLineSummary(const LayoutCommand& command) {
  QStringList parts{protocolText(command)};
  if (command.target || command.port) parts << formatTargetAndPort(command.target, command.port);
  QString preview = payloadPreview(command);
  if (!preview.isEmpty()) {
    if (preview.size() > 36) preview = preview.left(36) + QChar(0x2026);
    parts << preview;
  }
  return parts.join(QStringLiteral(" \u00b7 "));
}

}  // namespace command_row

// ---- lifecycle ----

CommandLibraryState::CommandLibraryState(std::shared_ptr<Device> device, std::shared_ptr<LayoutModel> sharedModel,
                                         RebuildScheduledMacros rebuildScheduledMacros,
                                         MarkLayoutDirty markLayoutDirty, QObject* parent)
    : QObject(parent),
      m_device(std::move(device)),
      m_sharedModel(std::move(sharedModel)),
      m_rebuildScheduledMacros(std::move(rebuildScheduledMacros)),
      m_markLayoutDirty(std::move(markLayoutDirty)) {}

CommandLibraryState::~CommandLibraryState() = default;

QCoro::Task<void> CommandLibraryState::load() {
  if (m_loadStarted) co_return;
  m_loadStarted = true;
  m_isLoading = true;
  Q_EMIT changed();
  QPointer<CommandLibraryState> self(this);
  try {
    if (!m_sharedModel) {
      const DeviceItem item = m_device->item;
      LoadedLayout loaded = co_await LayoutStorage::loadLayout(item);
      if (!self) co_return;
      // A model handed in meanwhile wins over the stored copy.
      if (!m_layout) {
        m_layout = loaded.model ? loaded.model : std::shared_ptr<LayoutModel>(LayoutModel::empty());
      }
    } else {
      m_layout = m_sharedModel;
    }
    m_deviceCommands.clear();
    m_deviceCommandIds.clear();
    const Json sections = CommandLibrary::extractDeviceCommands(*m_device);
    QHash<QString, qsizetype> at;
    for (const LayoutCommandPtr& c : CommandLibrary::convertToLayoutCommands(sections)) {
      const auto it = at.constFind(c->id);
      if (it != at.constEnd()) {
        m_deviceCommands[*it] = c;
      } else {
        at.insert(c->id, m_deviceCommands.size());
        m_deviceCommands.push_back(c);
      }
      m_deviceCommandIds.insert(c->id);
    }
    syncFolderExpandedState();
  } catch (const std::exception& e) {
    debugLog(QString::fromUtf8(command_library_texts::kLogLoadError) + QString::fromUtf8(e.what()));
    m_layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  }
  m_isLoading = false;
  Q_EMIT changed();
}

void CommandLibraryState::setSharedModel(std::shared_ptr<LayoutModel> model) {
  if (!model || model == m_sharedModel) return;
  m_sharedModel = std::move(model);
  m_layout = m_sharedModel;
  syncFolderExpandedState();
  Q_EMIT changed();
}

// ---- queries ----

QString CommandLibraryState::normalizedSearchQuery() const { return m_search.trimmed().toLower(); }

QList<QPair<QString, LayoutCommandPtr>> CommandLibraryState::commandsById() const {
  QList<QPair<QString, LayoutCommandPtr>> out;
  QHash<QString, qsizetype> at;
  auto put = [&](const LayoutCommandPtr& c) {
    const auto it = at.constFind(c->id);
    if (it != at.constEnd()) {
      out[*it].second = c;
    } else {
      at.insert(c->id, out.size());
      out.push_back({c->id, c});
    }
  };
  for (const auto& c : m_deviceCommands) put(c);
  if (m_layout) {
    for (const auto& c : *m_layout->commands) put(c);
  }
  return out;
}

LayoutCommandPtr CommandLibraryState::commandById(const QString& id) const {
  LayoutCommandPtr found;
  for (const auto& c : m_deviceCommands) {
    if (c->id == id) found = c;
  }
  if (m_layout) {
    for (const auto& c : *m_layout->commands) {
      if (c->id == id) found = c;
    }
  }
  return found;
}

QList<LayoutCommandPtr> CommandLibraryState::orderedCommands() const {
  const auto byId = commandsById();
  QHash<QString, LayoutCommandPtr> lookup;
  for (const auto& [id, c] : byId) lookup.insert(id, c);
  QList<LayoutCommandPtr> out;
  QSet<QString> taken;
  if (m_layout) {
    for (const QString& entry : *m_layout->commandOrder) {
      if (!entry.startsWith(kLibCommandPrefix)) continue;
      const QString id = entry.mid(2);
      if (taken.contains(id)) continue;
      const auto it = lookup.constFind(id);
      if (it == lookup.constEnd()) continue;
      out.push_back(*it);
      taken.insert(id);
    }
  }
  for (const auto& [id, c] : byId) {
    if (!taken.contains(id)) out.push_back(c);
  }
  return out;
}

QList<CommandFolderPtr> CommandLibraryState::orderedFolders() const {
  QList<CommandFolderPtr> out;
  if (!m_layout) return out;
  QHash<QString, CommandFolderPtr> byId;
  for (const auto& f : *m_layout->commandFolders) byId.insert(f->id, f);
  QSet<QString> taken;
  for (const QString& entry : *m_layout->commandOrder) {
    if (!entry.startsWith(kLibFolderPrefix)) continue;
    const QString id = entry.mid(2);
    if (taken.contains(id) || !byId.contains(id)) continue;
    out.push_back(byId.value(id));
    taken.insert(id);
  }
  for (const auto& f : *m_layout->commandFolders) {
    if (!taken.contains(f->id)) out.push_back(f);
  }
  return out;
}

QSet<QString> CommandLibraryState::existingFolderIds() const {
  QSet<QString> ids;
  if (!m_layout) return ids;
  for (const auto& f : *m_layout->commandFolders) ids.insert(f->id);
  return ids;
}

bool CommandLibraryState::inUncategorized(const LayoutCommand& c, const QSet<QString>& folderIds) const {
  if (!c.folderId) return true;
  // An empty folder reference means no folder (older documents write "").
  return c.folderId->isEmpty() && !folderIds.contains(QString());
}

QList<LayoutCommandPtr> CommandLibraryState::sectionMembers(CommandListSection::Kind kind,
                                                            const QString& folderId) const {
  const QSet<QString> folderIds = existingFolderIds();
  QList<LayoutCommandPtr> out;
  for (const auto& c : orderedCommands()) {
    switch (kind) {
      case CommandListSection::Kind::folder:
        if (c->folderId && *c->folderId == folderId) out.push_back(c);
        break;
      case CommandListSection::Kind::uncategorized:
        if (inUncategorized(*c, folderIds)) out.push_back(c);
        break;
      case CommandListSection::Kind::orphaned:
        if (c->folderId && !c->folderId->isEmpty() && !folderIds.contains(*c->folderId)) out.push_back(c);
        break;
    }
  }
  return out;
}

QList<LayoutCommandPtr> CommandLibraryState::commandsForFolder(const QString& folderId) const {
  return sectionMembers(CommandListSection::Kind::folder, folderId);
}
QList<LayoutCommandPtr> CommandLibraryState::uncategorizedCommands() const {
  return sectionMembers(CommandListSection::Kind::uncategorized, {});
}
QList<LayoutCommandPtr> CommandLibraryState::orphanedFolderCommands() const {
  return sectionMembers(CommandListSection::Kind::orphaned, {});
}

bool CommandLibraryState::commandPassesNameFilter(const LayoutCommand& command) const {
  const QString q = normalizedSearchQuery();
  return q.isEmpty() || command.name.toLower().contains(q);
}

QList<LayoutCommandPtr> CommandLibraryState::filterCommandsBySearch(const QList<LayoutCommandPtr>& commands) const {
  if (normalizedSearchQuery().isEmpty()) return commands;
  QList<LayoutCommandPtr> out;
  for (const auto& c : commands) {
    if (commandPassesNameFilter(*c)) out.push_back(c);
  }
  return out;
}

QStringList CommandLibraryState::allFilteredCommandIds() const {
  QStringList ids;
  for (const auto& c : orderedCommands()) {
    if (commandPassesNameFilter(*c)) ids << c->id;
  }
  return ids;
}

CommandListBody CommandLibraryState::body() const {
  if (m_isLoading) return CommandListBody::loading;
  if (!m_layout) return CommandListBody::error;
  const auto all = orderedCommands();
  if (all.isEmpty()) return CommandListBody::noCommands;
  if (!normalizedSearchQuery().isEmpty() && filterCommandsBySearch(all).isEmpty()) return CommandListBody::noMatch;
  return CommandListBody::sections;
}

QList<CommandListSection> CommandLibraryState::sections() const {
  QList<CommandListSection> out;
  if (!m_layout) return out;
  const bool filtering = !normalizedSearchQuery().isEmpty();
  // One pass over the list order serves every section.
  const auto all = orderedCommands();
  const QSet<QString> folderIds = existingFolderIds();
  QHash<QString, QList<LayoutCommandPtr>> byFolder;
  QList<LayoutCommandPtr> orphaned;
  QList<LayoutCommandPtr> uncategorized;
  for (const auto& c : all) {
    if (c->folderId && folderIds.contains(*c->folderId)) byFolder[*c->folderId].push_back(c);
    if (inUncategorized(*c, folderIds)) {
      uncategorized.push_back(c);
    } else if (c->folderId && !c->folderId->isEmpty() && !folderIds.contains(*c->folderId)) {
      orphaned.push_back(c);
    }
  }
  auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
  auto subtitle = [&](qsizetype n, qsizetype m) {
    return filtering ? command_library_texts::commandCount(m) + QString::fromUtf8(command_library_texts::kMatchingSuffix)
                     : command_library_texts::commandCount(n);
  };
  for (const auto& f : orderedFolders()) {
    CommandListSection s;
    s.kind = CommandListSection::Kind::folder;
    s.folder = f;
    s.members = byFolder.value(f->id);
    s.shown = filterCommandsBySearch(s.members);
    if (filtering && s.shown.isEmpty()) continue;
    s.expanded = m_folderExpanded.value(f->id, false);
    s.key = QStringLiteral("folder:%1:%2").arg(f->id, flag(s.expanded));
    s.title = f->name;
    s.subtitle = subtitle(s.members.size(), s.shown.size());
    out.push_back(std::move(s));
  }
  if (!orphaned.isEmpty()) {
    CommandListSection s;
    s.kind = CommandListSection::Kind::orphaned;
    s.members = orphaned;
    s.shown = filterCommandsBySearch(orphaned);
    if (!filtering || !s.shown.isEmpty()) {
      s.expanded = m_orphanedExpanded;
      s.key = QStringLiteral("folder:orphanedFolder:%1").arg(flag(s.expanded));
      s.title = QString::fromUtf8(command_library_texts::kOrphanedTitle);
      s.subtitle = filtering ? command_library_texts::commandCount(s.shown.size()) +
                                   QString::fromUtf8(command_library_texts::kOrphanedMatchingSub)
                             : command_library_texts::commandCount(s.members.size()) +
                                   QString::fromUtf8(command_library_texts::kOrphanedSub);
      out.push_back(std::move(s));
    }
  }
  if (!uncategorized.isEmpty()) {
    CommandListSection s;
    s.kind = CommandListSection::Kind::uncategorized;
    s.members = uncategorized;
    s.shown = filterCommandsBySearch(uncategorized);
    if (!filtering || !s.shown.isEmpty()) {
      s.expanded = m_uncategorizedExpanded;
      s.key = QStringLiteral("folder:uncategorized:%1").arg(flag(s.expanded));
      s.title = QString::fromUtf8(command_library_texts::kUncategorizedTitle);
      s.subtitle = subtitle(s.members.size(), s.shown.size());
      out.push_back(std::move(s));
    }
  }
  return out;
}

bool CommandLibraryState::canInsertOnLayout() const {
  return canEdit() && !m_layout->pages->isEmpty() && !orderedCommands().isEmpty();
}

CommandFolderPtr CommandLibraryState::folderById(const QString& id) const {
  if (!m_layout) return nullptr;
  for (const auto& f : *m_layout->commandFolders) {
    if (f->id == id) return f;
  }
  return nullptr;
}

// ---- view ----

void CommandLibraryState::setSearchText(const QString& text) {
  if (text == m_search) return;
  m_search = text;
  Q_EMIT changed();
}

void CommandLibraryState::setViewMode(CommandListViewMode mode) {
  if (mode == m_viewMode) return;
  m_viewMode = mode;
  Q_EMIT changed();
}

void CommandLibraryState::setFolderExpanded(const QString& id, bool open) {
  m_folderExpanded.insert(id, open);
  Q_EMIT changed();
}

void CommandLibraryState::setUncategorizedExpanded(bool open) {
  m_uncategorizedExpanded = open;
  Q_EMIT changed();
}

void CommandLibraryState::setOrphanedExpanded(bool open) {
  m_orphanedExpanded = open;
  Q_EMIT changed();
}

void CommandLibraryState::setAllFoldersExpanded(bool open) {
  if (!m_layout) return;
  for (const auto& f : *m_layout->commandFolders) m_folderExpanded.insert(f->id, open);
  m_uncategorizedExpanded = open;
  m_orphanedExpanded = open;
  Q_EMIT changed();
}

void CommandLibraryState::setAllDetailsExpanded(bool open) {
  // Detail blocks only exist in the Details layout.
  if (!m_layout || m_viewMode != CommandListViewMode::full) return;
  if (open) {
    for (const auto& c : orderedCommands()) m_commandExpanded.insert(c->id, true);
  } else {
    m_commandExpanded.clear();
  }
  Q_EMIT changed();
}

void CommandLibraryState::tapRow(const QString& id) {
  if (m_selectionMode) {
    setSelected(id, !isSelected(id));
    return;
  }
  if (m_viewMode != CommandListViewMode::full) return;
  if (m_commandExpanded.value(id, false)) {
    m_commandExpanded.remove(id);
  } else {
    m_commandExpanded.insert(id, true);
  }
  Q_EMIT changed();
}

void CommandLibraryState::syncFolderExpandedState() {
  const QSet<QString> ids = existingFolderIds();
  for (auto it = m_folderExpanded.begin(); it != m_folderExpanded.end();) {
    it = ids.contains(it.key()) ? std::next(it) : m_folderExpanded.erase(it);
  }
  for (const QString& id : ids) {
    if (!m_folderExpanded.contains(id)) m_folderExpanded.insert(id, false);
  }
}

void CommandLibraryState::syncCommandExpandedIds() {
  QSet<QString> known;
  for (const auto& [id, c] : commandsById()) known.insert(id);
  for (auto it = m_commandExpanded.begin(); it != m_commandExpanded.end();) {
    it = known.contains(it.key()) ? std::next(it) : m_commandExpanded.erase(it);
  }
}

// ---- Select mode ----

void CommandLibraryState::setSelectionMode(bool on) {
  m_selectionMode = on;
  if (!on) m_selected.clear();
  Q_EMIT changed();
}

void CommandLibraryState::setSelected(const QString& id, bool on) {
  if (on && !m_selected.contains(id)) m_selected << id;
  if (!on) m_selected.removeAll(id);
  Q_EMIT changed();
}

void CommandLibraryState::clearCommandSelection() {
  m_selected.clear();
  Q_EMIT changed();
}

void CommandLibraryState::selectAllFilteredCommands() {
  m_selected = allFilteredCommandIds();
  Q_EMIT changed();
}

QStringList CommandLibraryState::visibleCommandIds(const QList<LayoutCommandPtr>& commands) {
  QStringList ids;
  for (const auto& c : commands) ids << c->id;
  return ids;
}

SectionCheckState CommandLibraryState::sectionCheckState(const QStringList& ids) const {
  qsizetype n = 0;
  for (const QString& id : ids) n += m_selected.contains(id) ? 1 : 0;
  if (n == 0) return SectionCheckState::unchecked;
  return n == ids.size() ? SectionCheckState::checked : SectionCheckState::mixed;
}

void CommandLibraryState::toggleSectionSelection(const QStringList& ids) {
  const bool anyChecked = sectionCheckState(ids) != SectionCheckState::unchecked;
  for (const QString& id : ids) {
    if (anyChecked) {
      m_selected.removeAll(id);
    } else if (!m_selected.contains(id)) {
      m_selected << id;
    }
  }
  Q_EMIT changed();
}

// ---- writes ----

void CommandLibraryState::upsertLayoutCommand(const LayoutCommandPtr& command) {
  auto& list = *m_layout->commands;
  for (auto& c : list) {
    if (c->id == command->id) {
      c = command;
      return;
    }
  }
  list.push_back(command);
  const QString entry = libCommandEntry(command->id);
  if (!m_layout->commandOrder->contains(entry)) m_layout->commandOrder->push_back(entry);
}

void CommandLibraryState::saveLayout() {
  if (!m_layout) return;
  if (m_rebuildScheduledMacros) m_rebuildScheduledMacros(false);
  if (m_markLayoutDirty) m_markLayoutDirty();
}

void CommandLibraryState::notifyCommandsChanged() {
  notifyLayoutChanged(*m_device, m_sharedModel);
  if (m_rebuildScheduledMacros) m_rebuildScheduledMacros(false);
}

void CommandLibraryState::finishChange() {
  saveLayout();
  notifyCommandsChanged();
  Q_EMIT changed();
}

void CommandLibraryState::applyEditedCommand(const LayoutCommand& source, const LayoutCommandPtr& saved) {
  if (!canEdit() || !saved) return;
  LayoutCommandPtr stored = saved;
  if (source.folderId) {
    stored = saved->copyWith({});
    stored->folderId = source.folderId;
  }
  upsertLayoutCommand(stored);
  finishChange();
}

void CommandLibraryState::applyCreatedCommand(const LayoutCommandPtr& command) {
  if (!canEdit() || !command) return;
  m_layout->commands->push_back(command);
  m_layout->commandOrder->push_back(libCommandEntry(command->id));
  finishChange();
}

void CommandLibraryState::applyBatchSaved(const QList<LayoutCommandPtr>& commands) {
  if (!canEdit()) return;
  for (const auto& c : commands) upsertLayoutCommand(c);
  finishChange();
}

void CommandLibraryState::setCommandFolder(const LayoutCommand& command, const std::optional<QString>& folderId) {
  if (!canEdit()) return;
  LayoutCommandPtr moved = command.copyWith({});
  moved->folderId = folderId;
  upsertLayoutCommand(moved);
  finishChange();
}

void CommandLibraryState::setCommandsFolderBatch(const QStringList& ids, const std::optional<QString>& folderId) {
  if (!canEdit() || ids.isEmpty()) return;
  for (const QString& id : ids) {
    const LayoutCommandPtr c = commandById(id);
    if (!c) continue;
    LayoutCommandPtr moved = c->copyWith({});
    moved->folderId = folderId;
    upsertLayoutCommand(moved);
  }
  finishChange();
}

QString CommandLibraryState::suggestDuplicateName(const QString& name, bool isFolder) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QLatin1String(isFolder ? command_library_texts::kFolderCopyBlank : command_library_texts::kCommandCopyBlank);
  if (trimmed.endsWith(QString::fromUtf8(command_library_texts::kCommandCopySuffix))) return trimmed;
  return trimmed + QString::fromUtf8(command_library_texts::kCommandCopySuffix);
}

LayoutCommandPtr CommandLibraryState::cloneCommandAsNewCustom(const LayoutCommand& command, const QString& newId,
                                                              const std::optional<QString>& folderId) {
  LayoutCommand::Changes changes;
  changes.id = newId;
  changes.name = suggestDuplicateName(command.name);
  changes.type = CommandType::custom;
  LayoutCommandPtr copy = command.copyWith(changes);
  if (folderId) copy->folderId = folderId;
  copy->parameters = libCopyMap(command.parameters);
  copy->httpHeaders = libCopyMap(command.httpHeaders);
  return copy;
}

bool CommandLibraryState::duplicateCommand(const LayoutCommand& command) {
  if (!canEdit()) return false;
  const QString newId = generateId();
  LayoutCommandPtr copy = cloneCommandAsNewCustom(command, newId);
  m_layout->commands->push_back(copy);
  QStringList& order = *m_layout->commandOrder;
  const QString entry = libCommandEntry(newId);
  order.removeOne(entry);
  const qsizetype at = order.indexOf(libCommandEntry(command.id));
  if (at >= 0) {
    order.insert(at + 1, entry);
  } else if (!order.contains(entry)) {
    order.push_back(entry);
  }
  finishChange();
  Q_EMIT messageRequested(QString::fromUtf8(command_library_texts::kCommandDuplicated), command_library_texts::kShortMessageMs);
  return true;
}

void CommandLibraryState::deleteCommand(const QString& id) {
  if (!canEdit()) return;
  auto& list = *m_layout->commands;
  list.removeIf([&](const LayoutCommandPtr& c) { return c->id == id; });
  libRemoveAll(*m_layout->commandOrder, libCommandEntry(id));
  finishChange();
}

QString CommandLibraryState::addFolder(const QString& name) {
  if (!canEdit()) return {};
  QString id = QString::number(libNowMillis());
  const QString trimmed = name.trimmed();
  m_layout->commandFolders->push_back(
      std::make_shared<CommandFolder>(id, trimmed.isEmpty() ? QString::fromUtf8(command_library_texts::kNewFolder) : trimmed));
  m_layout->commandOrder->push_back(libFolderEntry(id));
  m_folderExpanded.insert(id, true);
  finishChange();
  return id;
}

bool CommandLibraryState::renameFolder(const QString& folderId, const QString& name) {
  const QString trimmed = name.trimmed();
  if (!canEdit() || trimmed.isEmpty()) return false;
  const CommandFolderPtr folder = folderById(folderId);
  if (!folder) return false;
  folder->name = trimmed;
  finishChange();
  return true;
}

void CommandLibraryState::deleteFolder(const QString& folderId, bool deleteCommands) {
  if (!canEdit()) return;
  m_layout->commandFolders->removeIf([&](const CommandFolderPtr& f) { return f->id == folderId; });
  libRemoveAll(*m_layout->commandOrder, libFolderEntry(folderId));
  m_folderExpanded.remove(folderId);
  if (!deleteCommands) {
    for (auto& c : *m_layout->commands) {
      if (c->folderId && *c->folderId == folderId) c->folderId.reset();
    }
  } else {
    QSet<QString> ids;
    for (const auto& c : *m_layout->commands) {
      if (c->folderId && *c->folderId == folderId) ids.insert(c->id);
    }
    m_layout->commands->removeIf([&](const LayoutCommandPtr& c) { return ids.contains(c->id); });
    m_layout->commandOrder->removeIf(
        [&](const QString& e) { return e.startsWith(kLibCommandPrefix) && ids.contains(e.mid(2)); });
    m_selected.removeIf([&](const QString& id) { return ids.contains(id); });
  }
  finishChange();
}

std::optional<QString> CommandLibraryState::duplicateFolder(const QString& folderId) {
  if (!canEdit()) return std::nullopt;
  const CommandFolderPtr source = folderById(folderId);
  if (!source) return std::nullopt;
  auto folder = std::make_shared<CommandFolder>(generateId(), suggestDuplicateName(source->name, true));
  const QList<LayoutCommandPtr> sources = commandsForFolder(source->id);
  const qint64 base = libNowMicros();
  QList<LayoutCommandPtr> copies;
  for (qsizetype i = 0; i < sources.size(); ++i) {
    copies.push_back(cloneCommandAsNewCustom(*sources[i], QString::number(base + i), folder->id));
  }
  m_layout->commandFolders->push_back(folder);
  m_folderExpanded.insert(folder->id, true);
  QStringList& order = *m_layout->commandOrder;
  for (const auto& c : copies) {
    m_layout->commands->push_back(c);
    order.removeOne(libCommandEntry(c->id));
  }
  QStringList entries{libFolderEntry(folder->id)};
  for (const auto& c : copies) entries << libCommandEntry(c->id);
  const qsizetype at = order.indexOf(libFolderEntry(source->id));
  if (at >= 0) {
    for (qsizetype i = 0; i < entries.size(); ++i) order.insert(at + 1 + i, entries[i]);
  } else {
    order << entries;
  }
  finishChange();
  const QString message = copies.isEmpty() ? QString::fromUtf8(command_library_texts::kFolderDuplicatedEmpty)
                                           : QString::fromUtf8(command_library_texts::kFolderDuplicated).arg(command_library_texts::commandCount(copies.size()));
  Q_EMIT messageRequested(message, command_library_texts::kShortMessageMs);
  return message;
}

BulkDeletePlan CommandLibraryState::bulkDeletePlan() const {
  BulkDeletePlan plan;
  plan.ids = m_selected;
  const QSet<QString> ids(plan.ids.begin(), plan.ids.end());
  for (const auto& c : orderedCommands()) {
    if (ids.contains(c->id)) plan.victims.push_back(c);
  }
  QStringList names;
  for (qsizetype i = 0; i < plan.victims.size() && i < 6; ++i) names << plan.victims[i]->name;
  QString list = names.join(QStringLiteral(", "));
  if (plan.victims.size() > 6) list += QStringLiteral(", ...");
  plan.text = QString::fromUtf8(command_library_texts::kDeleteSelectedText).arg(command_library_texts::selectedCommandCount(plan.victims.size())) + QStringLiteral("\n\n") + list +
              QStringLiteral("\n\n") + QString::fromUtf8(command_library_texts::kDeleteSelectedFoot);
  return plan;
}

int CommandLibraryState::deleteSelectedCommands(const BulkDeletePlan& plan) {
  if (!canEdit() || plan.victims.isEmpty()) return 0;
  const QSet<QString> ids(plan.ids.begin(), plan.ids.end());
  m_layout->commands->removeIf([&](const LayoutCommandPtr& c) { return ids.contains(c->id); });
  m_layout->commandOrder->removeIf([&](const QString& e) { return e.startsWith(kLibCommandPrefix) && ids.contains(e.mid(2)); });
  m_selected.removeIf([&](const QString& id) { return ids.contains(id); });
  m_layout->bumpModificationEpoch();
  finishChange();
  const int k = static_cast<int>(plan.victims.size());
  Q_EMIT messageRequested(QString::fromUtf8(command_library_texts::kDeletedSelected).arg(command_library_texts::selectedCommandCount(k)), command_library_texts::kShortMessageMs);
  return k;
}

QString CommandLibraryState::moveTargetLabel(const std::optional<QString>& folderId) const {
  if (!folderId) return QString::fromUtf8(command_library_texts::kUncategorizedLabel);
  const CommandFolderPtr f = folderById(*folderId);
  return f ? f->name : *folderId;
}

// ---- JSON replace ----

void CommandLibraryState::replaceCommandFromJson(const LayoutCommand& command, const QString& text) {
  if (!canEdit()) return;
  LayoutCommandPtr read = parseCommandPasteJson(text);
  if (read->id != command.id) throw LayoutFormatError(QString::fromUtf8(command_library_texts::kIdMismatch).arg(read->id, command.id));
  read->folderId = command.folderId;
  upsertLayoutCommand(read);
}

void CommandLibraryState::replaceFolderFromJson(const CommandFolder& folder, const QString& text) {
  if (!canEdit()) return;
  applyFolderBundleImportFromJsonString(*m_layout, folder, text);
}

void CommandLibraryState::replaceDone() {
  if (!canEdit()) return;
  finishChange();
}

// ---- generation ----

void CommandLibraryState::applyGeneratedCommands(const CommandFolder& folder, const QList<LayoutCommandPtr>& commands) {
  if (!canEdit() || commands.isEmpty()) return;
  insertGeneratedCommandsInOrder(*m_layout, folder.id, commands);
  m_layout->bumpModificationEpoch();
  finishChange();
  Q_EMIT messageRequested(QString::fromUtf8(command_library_texts::kGenerated).arg(command_library_texts::commandCount(commands.size())).arg(folder.name), command_library_texts::kShortMessageMs);
}

// ---- insertion on a layout ----

QList<LayoutCommandPtr> CommandLibraryState::commandsSelectedForLayoutInsert() const {
  QList<LayoutCommandPtr> out;
  for (const auto& c : orderedCommands()) {
    if (m_selected.contains(c->id)) out.push_back(c);
  }
  return out;
}

QList<LayoutCommandPtr> CommandLibraryState::folderCommandsForInsert(const QString& folderId) const {
  return filterCommandsBySearch(commandsForFolder(folderId));
}

QString CommandLibraryState::noFolderCommandsMessage(const CommandFolder& folder) const {
  QString text = QString::fromUtf8(command_library_texts::kNoFolderCommands).arg(folder.name);
  if (!m_search.trimmed().isEmpty()) text += QString::fromUtf8(command_library_texts::kMatchingCurrentFilter);
  return text + QLatin1Char('.');
}

void CommandLibraryState::insertDone() {
  if (!canEdit()) return;
  finishChange();
}

}  // namespace brelo::kx7
