#pragma once
// The state and operations of the layout recovery wizard: the issue list of
// the live layout (load issues plus a fresh integrity analysis), the ticked
// issues, the bulk and single repairs, remapping, the raw JSON editor, one
// undo snapshot and the issue report. It repairs the live layout in place and
// never writes to the layout store. Dialogs, the clipboard, message bars and
// closing are the host's (the page, or a fake in tests).
#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QCoroTask>

#include "feature/devices/kx7/persistence/layout_recovery/layout_issue.h"

namespace brelo::kx7 {

class Device;
class LayoutModel;

struct LayoutRecoveryWizardArgs {
  std::shared_ptr<LayoutModel> layout{};  // the live layout; never null
  QPointer<Device> device{};              // built-in commands and the record's tag; may be null
  LayoutIssueList loadIssues{};
  std::optional<QString> rawStoredJson{};
  std::optional<QString> strictLoadError{};
  bool usedLenientLoader = false;
  // The user lock "lockEditToggle" is on: nothing here leads into edit mode.
  bool editLocked = false;
  std::function<void()> onLayoutChanged{};
};

// How the wizard closed.
struct LayoutRecoveryWizardResult {
  std::optional<LayoutRecoveryFocusTarget> focusTarget;
  // The wizard changed the layout (a repair, raw JSON, undo or reset): the
  // user chose to recover, so the repaired layout may replace a stored text
  // that could not be read.
  bool recoveryApplied = false;
};

struct RecoveryPickItem {
  QString id;
  QString label;
};

struct RecoveryConfirmation {
  QString title;
  QString text;
  QString actionLabel;
  bool destructive = false;  // the action button is red
};

class LayoutRecoveryWizardHost {
 public:
  virtual ~LayoutRecoveryWizardHost() = default;
  virtual bool isShown() const = 0;
  // A transient bar of the wizard page (4 s).
  virtual void showMessage(const QString& text) = 0;
  virtual void copyToClipboard(const QString& text) = 0;
  // True only for the action button.
  virtual QCoro::Task<bool> confirm(RecoveryConfirmation confirmation) = 0;
  // The chosen id, or none for "Cancel".
  virtual QCoro::Task<std::optional<QString>> pickFromList(QList<RecoveryPickItem> items, QString prompt,
                                                            QString title) = 0;
  // The display name typed for a new folder, or none for "Cancel".
  virtual QCoro::Task<std::optional<QString>> askFolderName(QString folderId, QString suggestedName) = 0;
  // The edited text, or none for "Cancel".
  virtual QCoro::Task<std::optional<QString>> editRawJson(QString startText) = 0;
  virtual void close(LayoutRecoveryWizardResult result) = 0;
};

// The buttons under one issue row.
enum class RecoveryIssueAction { fix, clear, clearFolder, remap, openInEditor, createVariable, createFolder,
                                 removeFromOrder };
QString recoveryIssueActionLabel(RecoveryIssueAction action);

struct RecoveryCategoryGroup {
  LayoutIssueCategory category;
  LayoutIssueList issues;
  int fixable = 0;
};

class LayoutRecoveryWizardController : public QObject {
  Q_OBJECT
 public:
  static constexpr int kExpandedCategoryMax = 8;

  LayoutRecoveryWizardController(LayoutRecoveryWizardArgs args, LayoutRecoveryWizardHost* host,
                                 QObject* parent = nullptr);
  ~LayoutRecoveryWizardController() override;

  const LayoutRecoveryWizardArgs& args() const { return m_args; }
  LayoutModel& layout() const { return *m_args.layout; }

  // ---- the list (rebuilt by refresh) ----
  LayoutIssueList mergedIssuesList();
  // Re-analyses the layout, drops ticks of issues gone, regroups; emits changed().
  void refresh();
  const LayoutIssueList& issues() const { return m_issues; }
  const QList<RecoveryCategoryGroup>& groups() const { return m_groups; }
  int fixableCount() const { return m_fixable; }
  int selectedCount() const { return m_selected; }
  const LayoutIssueList& loadIssues() const { return m_loadIssues; }

  QSet<QString> commandIds() const;
  QSet<QString> macroIds() const;
  QSet<QString> pageIds() const;

  bool bannerShown() const;
  QString bannerText() const;
  QString summaryText() const;
  QString selectionText() const;

  // Cards keep their open state across redraws; at first sight a card with
  // up to 8 issues is open.
  bool categoryExpanded(LayoutIssueCategory category) const;
  void setCategoryExpanded(LayoutIssueCategory category, bool expanded);

  // ---- selection ----
  bool isSelected(const LayoutIssue& issue) const;
  void setSelected(const LayoutIssue& issue, bool on);
  void selectAllFixableInCategory(LayoutIssueCategory category);
  void clearCategorySelection(LayoutIssueCategory category);
  void selectAllFixable();
  void clearSelection();
  const QSet<QString>& selectedKeys() const { return m_selectedKeys; }

  // ---- bulk actions ----
  void applyAllSafeFixes();
  QCoro::Task<void> clearAllMissingCommandRefs();
  QCoro::Task<void> clearAllMissingPageRefs();
  QCoro::Task<void> removeAllPlaceholders();
  void applySelectedFixes();
  void copyStoredRawJson();
  void copyCurrentLayoutJson();
  QCoro::Task<void> scrapLayout();
  void closeWizard();
  // Some wizard action changed the layout.
  bool recoveryApplied() const { return m_recoveryApplied; }

  // ---- one issue ----
  bool canApplyFix(const LayoutIssue& issue) const;
  bool applyFixForIssue(const LayoutIssue& issue);
  bool canRemapIssue(const LayoutIssue& issue) const;
  std::optional<LayoutRecoveryFocusTarget> focusTargetForIssue(const LayoutIssue& issue) const;
  // Empty: the row shows the information icon.
  QList<RecoveryIssueAction> issueActions(const LayoutIssue& issue) const;
  QCoro::Task<void> runIssueAction(LayoutIssue issue, RecoveryIssueAction action);
  QCoro::Task<void> remapIssue(LayoutIssue issue);
  QCoro::Task<bool> promptCreateMissingFolder(QString folderId);
  void openIssueInEditor(const LayoutIssue& issue);
  bool missingVariableIsClearable(const LayoutIssue& issue) const;
  bool missingGroupVariableIsClearable(const LayoutIssue& issue) const;

  QList<RecoveryPickItem> commandPickItems() const;
  QList<RecoveryPickItem> macroPickItems() const;
  QList<RecoveryPickItem> variablePickItems() const;
  // The items whose lower-cased id or label holds the trimmed, lower-cased filter.
  static QList<RecoveryPickItem> filterPickItems(const QList<RecoveryPickItem>& items, const QString& filter);

  // ---- menu ----
  QCoro::Task<void> showRawJsonEditor();
  bool canUndo() const { return m_undoSnapshotJson.has_value(); }
  void snapshotUndo();
  void restoreUndo();
  QString issueReport();
  void exportIssueReport();

 Q_SIGNALS:
  // After every redraw-worthy change.
  void changed();

 private:
  bool hostShown() const;
  void message(const QString& text);
  void afterBulk(const QString& text);
  void afterIssueMutation(const LayoutIssue& issue, const QString& snackMessage = {});
  void layoutChanged();
  void pruneStaleLoadIssues();
  bool applyFixInPlace(const LayoutIssue& issue);
  // Reads a layout text with the strict then lenient reader into the live layout.
  void replaceLayoutFromText(const QString& text);
  QCoro::Task<bool> confirmBulk(const char* title, const char* text, const char* action);

  LayoutRecoveryWizardArgs m_args;
  LayoutRecoveryWizardHost* m_host;
  LayoutIssueList m_loadIssues;
  QSet<QString> m_selectedKeys;
  std::optional<QString> m_undoSnapshotJson;
  QHash<int, bool> m_expanded;
  bool m_recoveryApplied = false;
  bool m_closed = false;

  LayoutIssueList m_issues;
  QList<RecoveryCategoryGroup> m_groups;
  int m_fixable = 0;
  int m_selected = 0;
};

}  // namespace brelo::kx7
