#pragma once
// The small modal question before controls or a group are deleted:
// "Cancel" answers false, the red "Delete" true; dismissing it is Cancel.
#include <QColor>
#include <QCoroTask>
#include <QDialog>
#include <QString>

#include "widgets/theme.h"

class QPushButton;

namespace brelo::kx7 {

// The destructive action's red in the editor's questions.
inline const QColor kLayoutQuestionRed = theme::kRed;

// Lays out the editor's small questions: the title, the wrapped text and the
// two buttons on the container colours, the action button in `actionColour`.
void layOutLayoutQuestion(QDialog& dialog, const QString& title, const QString& text, int width, QPushButton* cancel,
                          QPushButton* action, const QColor& actionColour, bool actionIsDefault);

class LayoutDeleteConfirmationDialog : public QDialog {
  Q_OBJECT
 public:
  LayoutDeleteConfirmationDialog(const QString& title, const QString& text, QWidget* parent = nullptr);

  QPushButton* cancelButton() const { return m_cancel; }
  QPushButton* deleteButton() const { return m_delete; }

  // Shows the dialog over `parent` and answers once it closes.
  static QCoro::Task<bool> ask(QWidget* parent, QString title, QString text);

 private:
  QPushButton* m_cancel;
  QPushButton* m_delete;
};

}  // namespace brelo::kx7
