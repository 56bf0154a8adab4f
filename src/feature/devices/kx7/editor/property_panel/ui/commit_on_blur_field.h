#pragma once
// A labelled number field that commits when editing ends: on Enter and on
// every loss of the keyboard focus (a click outside takes the focus away).
// It accepts any text; the commit parses it. Leaving the field right after an
// Enter commit, with nothing typed since, commits nothing more: the field then
// shows the stored value rounded, and committing that would undo what was
// typed.
#include <functional>

#include <QLineEdit>
#include <QWidget>

namespace brelo::kx7 {

class FieldController;

// Shows a field controller in a line edit: typing edits the controller, a
// sync by the panel replaces the text (only when it differs).
void bindField(QLineEdit* edit, FieldController* controller);

class CommitOnBlurLineEdit : public QLineEdit {
 public:
  CommitOnBlurLineEdit(std::function<void()> onCommit, std::function<void()> onFocusGained, QWidget* parent = nullptr);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::function<void()> m_onCommit;
  std::function<void()> m_onFocusGained;
  bool m_committedOnReturn = false;
};

// The label above the field, both in one widget.
QWidget* commitOnBlurNumberField(FieldController* controller, const QString& label, std::function<void()> onCommit,
                                 std::function<void()> onFocusGained = {}, QWidget* parent = nullptr);

}  // namespace brelo::kx7
