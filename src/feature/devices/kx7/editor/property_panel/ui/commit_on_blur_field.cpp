#include "feature/devices/kx7/editor/property_panel/ui/commit_on_blur_field.h"

#include <utility>

#include <QFocusEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "feature/devices/kx7/editor/property_panel/field_controller.h"
#include "feature/devices/kx7/editor/property_panel/ui/panel_widgets.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

void bindField(QLineEdit* edit, FieldController* controller) {
  if (!controller) return;
  edit->setText(controller->text());
  QPointer<FieldController> c(controller);
  QObject::connect(edit, &QLineEdit::textEdited, controller, [c](const QString& text) {
    if (c) c->edit(text);
  });
  QObject::connect(controller, &FieldController::replaced, edit, [edit](const QString& text) {
    if (edit->text() != text) edit->setText(text);
  });
}

CommitOnBlurLineEdit::CommitOnBlurLineEdit(std::function<void()> onCommit, std::function<void()> onFocusGained,
                                           QWidget* parent)
    : QLineEdit(parent), m_onCommit(std::move(onCommit)), m_onFocusGained(std::move(onFocusGained)) {
  connect(this, &QLineEdit::returnPressed, this, [this] {
    if (!m_onCommit) return;
    // The commit may rebuild the panel; a copy of the callback outlives that.
    QPointer<CommitOnBlurLineEdit> self(this);
    auto commit = m_onCommit;
    commit();
    if (self) self->m_committedOnReturn = true;
  });
  connect(this, &QLineEdit::textEdited, this, [this] { m_committedOnReturn = false; });
}

void CommitOnBlurLineEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  m_committedOnReturn = false;
  if (m_onFocusGained) m_onFocusGained();
}

void CommitOnBlurLineEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A field of content being drawn anew hands its focus to its successor,
  // which keeps the typed text: nothing is committed.
  if (panel_ui::isRetired(this)) return;
  if (std::exchange(m_committedOnReturn, false)) return;
  // The commit may hand the component back and rebuild this field's panel;
  // a copy of the callback outlives that.
  auto commit = m_onCommit;
  if (commit) commit();
}

QWidget* commitOnBlurNumberField(FieldController* controller, const QString& label, std::function<void()> onCommit,
                                 std::function<void()> onFocusGained, QWidget* parent) {
  auto* edit = new CommitOnBlurLineEdit(std::move(onCommit), std::move(onFocusGained), parent);
  edit->setObjectName(label);
  edit->setAccessibleName(label);
  edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  edit->setMinimumWidth(0);
  edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  bindField(edit, controller);
  return panel_ui::panelField(label, edit, parent);
}

}  // namespace brelo::kx7
