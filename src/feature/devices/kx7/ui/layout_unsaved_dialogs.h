#pragma once
// The question asked before unsaved layout edits would be left behind:
// "Cancel", "Discard" (orange) and "Save" (filled).
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/devices/kx7/pages/layout_edit_controller.h"

class QPushButton;

namespace brelo::kx7 {

class UnsavedLayoutDialog : public QDialog {
  Q_OBJECT
 public:
  UnsavedLayoutDialog(const QString& message, const QString& title, QWidget* parent = nullptr);

  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* discardButton() const { return m_discard; }
  QPushButton* saveButton() const { return m_save; }
  // The button pressed; none when the dialog was closed otherwise.
  std::optional<UnsavedLayoutChoice> choice() const { return m_choice; }

 private:
  void choose(UnsavedLayoutChoice choice);

  QPushButton* m_cancel;
  QPushButton* m_discard;
  QPushButton* m_save;
  std::optional<UnsavedLayoutChoice> m_choice;
};

// The question when a layout is opened that has unsaved edits kept aside
// from the last run: "Discard" (orange) and "Restore" (filled).
class RestoreDraftDialog : public QDialog {
  Q_OBJECT
 public:
  explicit RestoreDraftDialog(const QString& message, QWidget* parent = nullptr);
  QString message() const;

  QPushButton* discardButton() const { return m_discard; }
  QPushButton* restoreButton() const { return m_restore; }
  // True for "Restore", false for "Discard"; none when closed otherwise.
  std::optional<bool> choice() const { return m_choice; }

 private:
  QPushButton* m_discard;
  QPushButton* m_restore;
  std::optional<bool> m_choice;
};

// The question when a save would write over changes made elsewhere: "Drop
// my edits" and "Overwrite their changes" (both orange), and "Keep editing"
// (filled), the default, which writes nothing.
class LayoutConflictDialog : public QDialog {
  Q_OBJECT
 public:
  explicit LayoutConflictDialog(const QString& message, QWidget* parent = nullptr);

  QString message() const;
  QPushButton* keepEditingButton() const { return m_keep; }
  QPushButton* writeOverButton() const { return m_writeOver; }
  QPushButton* takeStoredButton() const { return m_takeStored; }
  // The button pressed; none when the dialog was closed otherwise.
  std::optional<LayoutConflictChoice> choice() const { return m_choice; }

 private:
  void choose(LayoutConflictChoice choice);

  QPushButton* m_keep;
  QPushButton* m_writeOver;
  QPushButton* m_takeStored;
  std::optional<LayoutConflictChoice> m_choice;
};

// Window-modal over `context`; none when closed without a choice.
QCoro::Task<std::optional<bool>> showRestoreDraftDialog(QPointer<QWidget> context, QString message);

// Window-modal over `context`; none when closed without a choice.
QCoro::Task<std::optional<LayoutConflictChoice>> showLayoutConflictDialog(QPointer<QWidget> context, QString message);

// Window-modal over `context`; none when closed without a choice.
QCoro::Task<std::optional<UnsavedLayoutChoice>> showUnsavedLayoutDialog(QPointer<QWidget> context, QString message,
                                                                        QString title);

}  // namespace brelo::kx7
