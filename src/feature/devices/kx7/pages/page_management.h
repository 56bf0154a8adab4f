#pragma once
// The page list editor behind "Configure Pages": every edit lands on a private
// copy of the layout, and only a saved result is carried over to the live one.
#include <memory>
#include <optional>

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

namespace page_management_text {
inline constexpr const char* kDialogTitle = "Configure Pages";
inline constexpr const char* kHint = "Drag to reorder. Duplicate or remove pages, then save.";
inline constexpr const char* kAddPage = "Add page";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kPageLabelPrefix = "Page ";
inline constexpr const char* kEmptyPage = "Empty page";
inline constexpr const char* kControlSingular = " control";
inline constexpr const char* kControlPlural = " controls";
inline constexpr const char* kDuplicateTooltip = "Duplicate page";
inline constexpr const char* kRemoveTooltip = "Remove page";
inline constexpr const char* kCannotRemoveLastTooltip = "Cannot remove the last page";
inline constexpr const char* kDeleteTitle = "Delete page";
inline constexpr const char* kDelete = "Delete";
}  // namespace page_management_text

struct ConfigurePagesDialogResult {
  QStringList orderedPageIds;
  QHash<QString, QString> pageNamesById;  // trimmed field texts, empty ones included
  std::shared_ptr<LayoutModel> draftLayout;
};

// A deep copy through the stored form, so nothing is shared with the original.
std::unique_ptr<LayoutModel> cloneLayoutForPageEditing(const LayoutModel& layout);

// Carries a saved result over to the live layout in place; true when the page
// set, the page order, the group count or a page name changed.
bool applyConfigurePagesResult(LayoutModel& layout, const ConfigurePagesDialogResult& result);

// Where the page that was current sits now; when it is gone, the old index
// kept within the new list.
int remapCurrentPageIndex(const QString& currentPageId, int currentIndex, const QStringList& orderedPageIds);

QString pageDeleteConfirmBody(const QString& name, qsizetype controlCount);

// "Empty page", "1 control", "3 controls".
QString pageControlCountText(qsizetype controlCount);

// The working state of the dialog: the draft, the row order and each row's
// name text. Rows are identified by page id.
class ConfigurePagesState : public QObject {
  Q_OBJECT
 public:
  ConfigurePagesState(std::unique_ptr<LayoutModel> draft, QString currentPageId, QObject* parent = nullptr);

  const LayoutModel& draft() const { return *m_draftLayout; }
  const QStringList& orderedIds() const { return m_orderedIds; }
  const QString& currentPageId() const { return m_currentPageId; }
  qsizetype rowCount() const { return m_orderedIds.size(); }

  // Row texts and flags.
  QString nameText(const QString& pageId) const { return m_names.value(pageId); }
  QString rowLabel(qsizetype row) const;
  QString rowSubtitle(qsizetype row) const;
  bool canRemove() const { return m_orderedIds.size() >= 2; }
  QString removeTooltip() const;

  void setNameText(const QString& pageId, const QString& text);
  // `to` is counted before the row is taken out.
  void moveRow(qsizetype from, qsizetype to);
  // Brings the rows in line with a list the user rearranged by one drag.
  void adoptRowOrder(const QStringList& ids);
  void addPage();
  void duplicateRow(qsizetype row);
  // The page behind a row, for the delete confirmation; none when the row
  // may not be removed.
  OperationPagePtr removablePage(qsizetype row) const;
  // After the user confirmed; checks again that the page may go.
  bool removePageById(const QString& pageId);

  ConfigurePagesDialogResult save();

 Q_SIGNALS:
  // Rows were added, removed or moved: the list is rebuilt.
  void rowsChanged();

 private:
  std::shared_ptr<LayoutModel> m_draftLayout;
  QString m_currentPageId;
  QStringList m_orderedIds;
  QHash<QString, QString> m_names;
};

}  // namespace brelo::kx7
