#pragma once
// The "Commands" tab of the KX-7 device page: a thin widget over
// CommandLibraryState. The header bar (title, Select, View, Insert on
// layout, New Folder, New Command; the Select-mode row; the filter), then
// the sections of command rows. The dialogs of every action are awaited
// here; after each wait the page checks that it still exists.
#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>
#include <QCoroTask>

#include "feature/devices/kx7/pages/command_library_state.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class PageContext;
}

namespace brelo::kx7 {

class Device;
class LayoutModel;

struct CommandLibraryPageArgs {
  std::shared_ptr<Device> device;
  std::shared_ptr<LayoutModel> sharedModel;
  std::function<void(bool force)> rebuildScheduledMacros;
  std::function<void()> markLayoutDirty;
  // Opens the command editor; without one, "New Command" and "Edit" are off.
  OpenCommandEditor openCommandEditor;
  // The device page's message bar.
  QPointer<PageContext> messages;
};

class CommandLibraryPage : public QWidget {
  Q_OBJECT
 public:
  explicit CommandLibraryPage(CommandLibraryPageArgs args, QWidget* parent = nullptr);
  ~CommandLibraryPage() override;

  CommandLibraryState& state() { return *m_state; }
  // A rebuilt device page hands its (maybe new) layout on.
  void updateArgs(const CommandLibraryPageArgs& args);

  // ---- actions (the buttons and menus start these) ----
  QCoro::Task<void> addFolder();
  QCoro::Task<void> renameFolder(QString folderId);
  QCoro::Task<void> deleteFolder(QString folderId, bool deleteCommands);
  QCoro::Task<void> duplicateFolder(QString folderId);
  QCoro::Task<void> showEditFolderDialog(QString folderId);
  QCoro::Task<void> openBatchCommandEditor(QList<LayoutCommandPtr> commands);
  QCoro::Task<void> showEditCommandPage(LayoutCommandPtr command);
  QCoro::Task<void> showCreateCommandPage();
  QCoro::Task<void> deleteCommand(LayoutCommandPtr command);
  QCoro::Task<void> promptBulkMoveToFolder();
  QCoro::Task<void> deleteSelectedCommands();
  QCoro::Task<void> showCommandJsonViewer(LayoutCommandPtr command);
  QCoro::Task<void> promptReplaceCommandFromJson(LayoutCommandPtr command);
  QCoro::Task<void> showFolderJsonViewer(QString folderId);
  QCoro::Task<void> promptReplaceFolderFromJson(QString folderId);
  QCoro::Task<void> generateCommandsFromTemplate(QString folderId);
  QCoro::Task<void> insertCommandsOnLayout();
  QCoro::Task<void> insertFolderCommandsOnLayout(QString folderId);
  QCoro::Task<void> runInsertCommandsOnLayoutDialog(QList<LayoutCommandPtr> commands);

  // ---- for tests and the gallery ----
  QToolButton* selectButton() const { return m_select; }
  QToolButton* viewButton() const { return m_view; }
  QToolButton* insertButton() const { return m_insert; }
  QToolButton* newFolderButton() const { return m_newFolder; }
  QPushButton* newCommandButton() const { return m_newCommand; }
  QLineEdit* filterField() const { return m_filter; }
  QWidget* selectRow() const { return m_selectRow; }
  QPushButton* selectAllFilteredButton() const { return m_selectAllFiltered; }
  QPushButton* clearSelectionButton() const { return m_clearSelection; }
  QPushButton* moveSelectedButton() const { return m_moveSelected; }
  QPushButton* deleteSelectedButton() const { return m_deleteSelected; }
  QLabel* selectedCountLabel() const { return m_selectedCount; }
  QLabel* emptyLabel() const { return m_emptyLabel; }
  QWidget* listWidget() const { return m_list; }
  // The View menu, built afresh.
  QMenu* buildViewMenu();
  // The row and section widgets by key ("c:<id>", "folder:<id>",
  // "folder:uncategorized", "folder:orphanedFolder").
  QWidget* rowWidget(const QString& commandId) const;
  QWidget* sectionWidget(const QString& key) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildHeader();
  void fillViewMenu(QMenu* menu);
  void rebuild();
  void rebuildHeader();
  void rebuildList();
  QWidget* buildSection(const CommandListSection& section, QWidget* parent);
  QWidget* buildRow(const LayoutCommandPtr& command, const QString& note, QWidget* parent);
  QWidget* buildDetailBlock(const LayoutCommand& command, const QString& note, QWidget* parent);
  void fillFolderActionsMenu(const CommandFolderPtr& folder, QMenu* menu);
  void fillMoreMenu(const LayoutCommandPtr& command, QMenu* menu);
  void fillMoveMenu(const LayoutCommandPtr& command, QMenu* menu);
  void showMessage(const QString& text, int durationMs);
  void start(QCoro::Task<void>&& task, const char* what);

  CommandLibraryPageArgs m_args;
  std::unique_ptr<CommandLibraryState> m_state;

  QToolButton* m_select = nullptr;
  QToolButton* m_view = nullptr;
  QToolButton* m_insert = nullptr;
  QToolButton* m_newFolder = nullptr;
  QPushButton* m_newCommand = nullptr;
  QWidget* m_selectRow = nullptr;
  QPushButton* m_selectAllFiltered = nullptr;
  QPushButton* m_clearSelection = nullptr;
  QPushButton* m_moveSelected = nullptr;
  QPushButton* m_deleteSelected = nullptr;
  QLabel* m_selectedCount = nullptr;
  QLineEdit* m_filter = nullptr;
  QStackedWidget* m_body = nullptr;
  QWidget* m_loading = nullptr;
  QLabel* m_emptyLabel = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_list = nullptr;
};

}  // namespace brelo::kx7
