#pragma once
// The small modal dialogs of the layout recovery wizard: the bulk-action
// confirmation, the filterable id picker, the folder-name prompt and the raw
// JSON editor. Each is awaited through showDialogAndWait by the page.
#include <optional>

#include <QDialog>
#include <QList>

#include "feature/devices/kx7/ui/recovery/layout_recovery_wizard_controller.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace brelo::kx7 {

class RecoveryConfirmDialog : public QDialog {
  Q_OBJECT
 public:
  RecoveryConfirmDialog(const RecoveryConfirmation& confirmation, QWidget* parent);
  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* actionButton() const { return m_action; }

 private:
  QPushButton* m_cancel;
  QPushButton* m_action;
};

class RecoveryPickDialog : public QDialog {
  Q_OBJECT
 public:
  // `screen` is the size the dialog sizes itself by.
  RecoveryPickDialog(QList<RecoveryPickItem> items, const QString& prompt, const QString& title, QSize screen,
                     QWidget* parent);
  QLineEdit* filterField() const { return m_filter; }
  QListWidget* list() const { return m_list; }
  // The id tapped, none after "Cancel".
  std::optional<QString> chosen() const { return m_chosen; }

 private:
  void refilter();

  QList<RecoveryPickItem> m_items;
  QLineEdit* m_filter;
  QListWidget* m_list;
  std::optional<QString> m_chosen;
};

class RecoveryFolderDialog : public QDialog {
  Q_OBJECT
 public:
  RecoveryFolderDialog(const QString& folderId, const QString& suggestedName, QWidget* parent);
  QLineEdit* nameField() const { return m_name; }
  QPushButton* createButton() const { return m_create; }

 private:
  QLineEdit* m_name;
  QPushButton* m_create;
};

class RecoveryRawJsonDialog : public QDialog {
  Q_OBJECT
 public:
  RecoveryRawJsonDialog(const QString& text, QSize screen, QWidget* parent);
  QPlainTextEdit* editor() const { return m_editor; }
  QPushButton* applyButton() const { return m_apply; }

 private:
  QPlainTextEdit* m_editor;
  QPushButton* m_apply;
};

}  // namespace brelo::kx7
