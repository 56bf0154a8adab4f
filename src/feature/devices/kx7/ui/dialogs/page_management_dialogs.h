#pragma once
// "Configure Pages" (the page list edited on a private copy of the layout)
// and the page delete confirmation, which the page tabs use as well.
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QCoroTask>

#include "feature/devices/kx7/pages/page_management.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace brelo::kx7 {

class ConfigurePagesDialog : public QDialog {
  Q_OBJECT
 public:
  // `draft` is the dialog's own copy (cloneLayoutForPageEditing of the live one).
  ConfigurePagesDialog(std::unique_ptr<LayoutModel> draft, QString currentPageId, QWidget* parent = nullptr);
  ~ConfigurePagesDialog() override;

  ConfigurePagesState& state() { return m_state; }
  // Set by "Save".
  const std::optional<ConfigurePagesDialogResult>& result() const { return m_result; }

  QListWidget* pageList() const { return m_list; }
  QLineEdit* nameField(int row) const;
  QLabel* rowSubtitleLabel(int row) const;
  QToolButton* duplicateButton(int row) const;
  QToolButton* removeButton(int row) const;
  bool rowHighlighted(int row) const;
  QPushButton* addButton() const { return m_add; }
  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* saveButton() const { return m_save; }

  void done(int code) override;

 Q_SIGNALS:
  // Once: 1 after "Save", -1 otherwise (also when destroyed open).
  void answered(int code);

 private:
  struct Row;
  void rebuild();
  void syncOrderFromList();
  QCoro::Task<void> confirmAndRemove(int row);
  void finish(bool saved);

  ConfigurePagesState m_state;
  QListWidget* m_list;
  QPushButton* m_add;
  QPushButton* m_cancel;
  QPushButton* m_save;
  std::optional<ConfigurePagesDialogResult> m_result;
  bool m_reported = false;
  bool m_syncQueued = false;
};

// Nothing at once, without a dialog, when the layout has no pages; else the
// result of "Save", or none.
QCoro::Task<std::optional<ConfigurePagesDialogResult>> showConfigurePagesDialog(QPointer<QWidget> context,
                                                                                QString currentPageId,
                                                                                const LayoutModel& layout);

class PageDeleteConfirmDialog : public QDialog {
  Q_OBJECT
 public:
  PageDeleteConfirmDialog(qsizetype controlCount, const QString& pageName, QWidget* parent = nullptr);
  ~PageDeleteConfirmDialog() override;

  QString body() const { return m_body; }
  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* deleteButton() const { return m_delete; }
  void done(int code) override;

 Q_SIGNALS:
  // Once: 1 "Delete", 0 "Cancel", -1 dismissed.
  void answered(int code);

 private:
  void finish(int code);

  QString m_body;
  QPushButton* m_cancel;
  QPushButton* m_delete;
  bool m_reported = false;
};

// True on "Delete", false on "Cancel", none when dismissed.
QCoro::Task<std::optional<bool>> showPageDeleteConfirmDialog(QPointer<QWidget> context, qsizetype controlCount,
                                                             QString pageName);

}  // namespace brelo::kx7
