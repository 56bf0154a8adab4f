#pragma once
// The small dialogs of the command library: a name, a yes/no question with a
// named action, the folder chooser of the bulk move and the command chooser
// of "Edit Folder". Each is awaited without a nested event loop; a dialog
// closed any other way than by its buttons counts as "Cancel".
#include <optional>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/devices/kx7/models/command.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brelo::kx7 {

class CommandFolder;

class TextPromptDialog : public QDialog {
  Q_OBJECT
 public:
  // With `allowBlank` off a blank name keeps the dialog open.
  TextPromptDialog(const QString& title, const QString& label, const QString& initial, const QString& okText,
                   bool allowBlank, QWidget* parent = nullptr);
  QLineEdit* field() const { return m_field; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }
  QString text() const;

 private:
  QLineEdit* m_field;
  QPushButton* m_ok;
  QPushButton* m_cancel;
  bool m_allowBlank;
};

class ChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  ChoiceDialog(const QString& title, const QString& text, const QString& okText, bool destructive,
               QWidget* parent = nullptr);
  QLabel* textLabel() const { return m_text; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }

 private:
  QLabel* m_text;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};

// The bulk move's chooser: "No folder (uncategorized)" then the folders.
class FolderChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  FolderChoiceDialog(const QString& title, const QList<std::shared_ptr<CommandFolder>>& folders,
                     QWidget* parent = nullptr);
  // Row 0 is "no folder".
  QList<QPushButton*> rows() const { return m_rows; }
  QPushButton* cancelButton() const { return m_cancel; }
  // Set when a row was chosen: the folder id, or none for "no folder".
  const std::optional<std::optional<QString>>& choice() const { return m_choice; }

 private:
  QList<QPushButton*> m_rows;
  QPushButton* m_cancel;
  std::optional<std::optional<QString>> m_choice;
};

// "Edit Folder": which of the folder's commands go to the batch editor.
class EditFolderDialog : public QDialog {
  Q_OBJECT
 public:
  EditFolderDialog(const QString& folderName, QList<LayoutCommandPtr> candidates, QWidget* parent = nullptr);
  QList<QCheckBox*> rows() const { return m_rows; }
  QLabel* countLabel() const { return m_count; }
  QPushButton* selectAllButton() const { return m_selectAll; }
  QPushButton* clearAllButton() const { return m_clearAll; }
  QPushButton* editButton() const { return m_edit; }
  QPushButton* cancelButton() const { return m_cancel; }
  // The chosen candidates, in list order.
  QList<LayoutCommandPtr> chosen() const;

 private:
  void refresh();

  QList<LayoutCommandPtr> m_candidates;
  QList<QCheckBox*> m_rows;
  QLabel* m_count;
  QPushButton* m_selectAll;
  QPushButton* m_clearAll;
  QPushButton* m_edit;
  QPushButton* m_cancel;
};

QCoro::Task<std::optional<QString>> askFolderName(QPointer<QWidget> parent, QString title, QString initial,
                                                  QString okText, bool allowBlank);
QCoro::Task<bool> askChoice(QPointer<QWidget> parent, QString title, QString text, QString okText, bool destructive);
QCoro::Task<std::optional<std::optional<QString>>> askMoveTarget(QPointer<QWidget> parent, QString title,
                                                                 QList<std::shared_ptr<CommandFolder>> folders);
QCoro::Task<QList<LayoutCommandPtr>> askFolderBatchEdit(QPointer<QWidget> parent, QString folderName,
                                                        QList<LayoutCommandPtr> candidates);

}  // namespace brelo::kx7
