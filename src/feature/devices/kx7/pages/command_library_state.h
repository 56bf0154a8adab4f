#pragma once
// The state and the operations of the "Commands" tab, without widgets: the
// working layout (the device page's shared one, or a read-only copy loaded
// from the record), the built-in commands, the list order, the sections and
// the filter, the open flags, Select mode, and every change of the command
// list, each ending with the common save path (rebuild the timer macros
// without force, mark the layout dirty, then the change notice). It never
// writes storage.
#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/kx7/models/command.h"

namespace brelo::kx7 {

class Device;
class LayoutModel;
class CommandFolder;
using CommandFolderPtr = std::shared_ptr<CommandFolder>;

// What the library asks of the command editor: one command (none for a new
// one) or, in batch mode, several. The editor calls `onSaved` (or
// `onBatchSaved`) just before it closes; the task completes once it closed.
struct CommandEditorRequest {
  LayoutCommandPtr command;
  QList<LayoutCommandPtr> batchCommands;
  QString defaultTargetIp;
  std::shared_ptr<LayoutModel> model;  // none for a new command
  DeviceItem deviceItem;
  std::function<void(LayoutCommandPtr)> onSaved;
  std::function<void(QList<LayoutCommandPtr>)> onBatchSaved;
};
using OpenCommandEditor = std::function<QCoro::Task<void>(CommandEditorRequest request)>;

enum class CommandListViewMode { compact, summary, full };

// One section of the list as the page draws it.
struct CommandListSection {
  enum class Kind { folder, orphaned, uncategorized };
  Kind kind = Kind::folder;
  CommandFolderPtr folder;  // for a folder section
  QString key;              // "folder:<id>:<flag>", "folder:orphanedFolder:<flag>", ...
  QString title;
  QString subtitle;
  QList<LayoutCommandPtr> members;  // every member, in list order
  QList<LayoutCommandPtr> shown;    // the members that pass the filter
  bool expanded = false;
};

// What the list area shows.
enum class CommandListBody { loading, error, noCommands, noMatch, sections };

enum class SectionCheckState { unchecked, mixed, checked };

// The bulk delete's question: the victims in list order and its text.
struct BulkDeletePlan {
  QStringList ids;  // the copy of the checked set
  QList<LayoutCommandPtr> victims;
  QString text;
};

class CommandLibraryState : public QObject {
  Q_OBJECT
 public:
  using RebuildScheduledMacros = std::function<void(bool force)>;
  using MarkLayoutDirty = std::function<void()>;

  CommandLibraryState(std::shared_ptr<Device> device, std::shared_ptr<LayoutModel> sharedModel,
                      RebuildScheduledMacros rebuildScheduledMacros, MarkLayoutDirty markLayoutDirty,
                      QObject* parent = nullptr);
  ~CommandLibraryState() override;

  // Loads once: the shared model at once, else the stored layout (read-only).
  QCoro::Task<void> load();
  // A rebuilt page's argument: a new non-null model becomes the working one.
  void setSharedModel(std::shared_ptr<LayoutModel> model);

  // ---- state ----
  Device& device() const { return *m_device; }
  const std::shared_ptr<LayoutModel>& layout() const { return m_layout; }
  const std::shared_ptr<LayoutModel>& sharedModel() const { return m_sharedModel; }
  bool isLoading() const { return m_isLoading; }
  // Changes are only made on the device page's own layout: a copy read here
  // would be dropped by the page's next reload, so without one every change
  // is off.
  bool canEdit() const { return m_layout && m_sharedModel && m_layout == m_sharedModel; }
  CommandListViewMode viewMode() const { return m_viewMode; }
  bool selectionMode() const { return m_selectionMode; }
  const QStringList& selectedIds() const { return m_selected; }
  bool isSelected(const QString& id) const { return m_selected.contains(id); }
  QString searchText() const { return m_search; }
  QString normalizedSearchQuery() const;
  bool isBuiltIn(const QString& id) const { return m_deviceCommandIds.contains(id); }
  bool detailExpanded(const QString& id) const { return m_commandExpanded.value(id, false); }
  bool folderExpanded(const QString& id) const { return m_folderExpanded.value(id, false); }
  bool uncategorizedExpanded() const { return m_uncategorizedExpanded; }
  bool orphanedExpanded() const { return m_orphanedExpanded; }

  // ---- queries, afresh at every call ----
  QList<QPair<QString, LayoutCommandPtr>> commandsById() const;
  LayoutCommandPtr commandById(const QString& id) const;
  QList<LayoutCommandPtr> orderedCommands() const;
  QList<CommandFolderPtr> orderedFolders() const;
  QList<LayoutCommandPtr> commandsForFolder(const QString& folderId) const;
  QList<LayoutCommandPtr> uncategorizedCommands() const;
  QList<LayoutCommandPtr> orphanedFolderCommands() const;
  QSet<QString> existingFolderIds() const;
  bool commandPassesNameFilter(const LayoutCommand& command) const;
  QList<LayoutCommandPtr> filterCommandsBySearch(const QList<LayoutCommandPtr>& commands) const;
  QStringList allFilteredCommandIds() const;
  CommandListBody body() const;
  QList<CommandListSection> sections() const;
  bool canInsertOnLayout() const;

  // ---- view ----
  void setSearchText(const QString& text);
  void setViewMode(CommandListViewMode mode);
  void setFolderExpanded(const QString& id, bool open);
  void setUncategorizedExpanded(bool open);
  void setOrphanedExpanded(bool open);
  void setAllFoldersExpanded(bool open);
  void setAllDetailsExpanded(bool open);
  // A tap on a row outside Select mode (toggles its detail block in Details).
  void tapRow(const QString& id);
  // Drops flags of vanished folders and commands; new folders start closed.
  void syncFolderExpandedState();
  void syncCommandExpandedIds();

  // ---- Select mode ----
  void setSelectionMode(bool on);
  void setSelected(const QString& id, bool on);
  void clearCommandSelection();
  void selectAllFilteredCommands();
  static QStringList visibleCommandIds(const QList<LayoutCommandPtr>& commands);
  SectionCheckState sectionCheckState(const QStringList& ids) const;
  void toggleSectionSelection(const QStringList& ids);

  // ---- writes: each runs the save path and the change notice ----
  void upsertLayoutCommand(const LayoutCommandPtr& command);
  void saveLayout();
  void notifyCommandsChanged();

  // The editor's result for `source`: keeps the source's folder.
  void applyEditedCommand(const LayoutCommand& source, const LayoutCommandPtr& saved);
  void applyCreatedCommand(const LayoutCommandPtr& command);
  void applyBatchSaved(const QList<LayoutCommandPtr>& commands);
  void setCommandFolder(const LayoutCommand& command, const std::optional<QString>& folderId);
  void setCommandsFolderBatch(const QStringList& ids, const std::optional<QString>& folderId);
  bool duplicateCommand(const LayoutCommand& command);
  void deleteCommand(const QString& id);
  static QString suggestDuplicateName(const QString& name, bool isFolder = false);
  static LayoutCommandPtr cloneCommandAsNewCustom(const LayoutCommand& command, const QString& newId,
                                                  const std::optional<QString>& folderId = std::nullopt);

  QString addFolder(const QString& name);
  bool renameFolder(const QString& folderId, const QString& name);
  void deleteFolder(const QString& folderId, bool deleteCommands);
  // The message to show, or none when nothing was done.
  std::optional<QString> duplicateFolder(const QString& folderId);

  // Selected bulk actions.
  BulkDeletePlan bulkDeletePlan() const;
  // The number of commands the plan named (built-ins stay but are unchecked).
  int deleteSelectedCommands(const BulkDeletePlan& plan);
  QString moveTargetLabel(const std::optional<QString>& folderId) const;

  // JSON replace: raises (LayoutFormatError, JsonError) and then leaves the
  // layout untouched. The save path runs later (replaceDone).
  void replaceCommandFromJson(const LayoutCommand& command, const QString& text);
  void replaceFolderFromJson(const CommandFolder& folder, const QString& text);
  void replaceDone();

  // Generated commands into their folder, after its last command.
  void applyGeneratedCommands(const CommandFolder& folder, const QList<LayoutCommandPtr>& commands);

  // Insertion on a layout.
  QList<LayoutCommandPtr> commandsSelectedForLayoutInsert() const;
  QList<LayoutCommandPtr> folderCommandsForInsert(const QString& folderId) const;
  QString noFolderCommandsMessage(const CommandFolder& folder) const;
  // After a successful insert (the inserter changed the layout).
  void insertDone();

  CommandFolderPtr folderById(const QString& id) const;

 Q_SIGNALS:
  // Anything the page shows changed.
  void changed();
  // A message for the page's bar (0 = the bar's default time).
  void messageRequested(const QString& text, int durationMs);

 private:
  void finishChange();
  QList<LayoutCommandPtr> sectionMembers(CommandListSection::Kind kind, const QString& folderId) const;
  bool inUncategorized(const LayoutCommand& c, const QSet<QString>& folderIds) const;

  std::shared_ptr<Device> m_device;
  std::shared_ptr<LayoutModel> m_sharedModel;
  RebuildScheduledMacros m_rebuildScheduledMacros;
  MarkLayoutDirty m_markLayoutDirty;

  std::shared_ptr<LayoutModel> m_layout;
  bool m_isLoading = true;
  bool m_loadStarted = false;
  QList<LayoutCommandPtr> m_deviceCommands;
  QSet<QString> m_deviceCommandIds;
  QHash<QString, bool> m_folderExpanded;
  QHash<QString, bool> m_commandExpanded;
  CommandListViewMode m_viewMode = CommandListViewMode::compact;
  bool m_uncategorizedExpanded = false;
  bool m_orphanedExpanded = false;
  QString m_search;
  bool m_selectionMode = false;
  QStringList m_selected;  // insertion order, each once
};

// Derived texts of a command row.
namespace command_row {
QString payloadPreview(const LayoutCommand& command);
QString formatTargetAndPort(const std::optional<QString>& target, const std::optional<qint64>& port);
QString protocolText(const LayoutCommand& command);
QString oneLineSummary(const LayoutCommand& command);
}  // namespace command_row

}  // namespace brelo::kx7
