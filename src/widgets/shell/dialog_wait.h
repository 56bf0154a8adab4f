#pragma once
// Shows a dialog window-modal and waits for it without a nested event loop.
// The wait ends when the dialog finishes or is destroyed (counted as
// rejected), and resumes from the event loop, so the caller may delete
// whatever closed the dialog.
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QCoroTask>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace brelo {

// The dialog's result code (QDialog::Accepted, Rejected or a done() value).
QCoro::Task<int> showDialogAndWait(QDialog* dialog);

// Shows the dialog and, once it closed with its confirm button, hands back
// what `take` reads from it (an optional, none otherwise). The dialog is
// deleted afterwards, not on close, so its result is still there when the
// wait resumes.
template <typename Dialog, typename Take>
auto runDialog(Dialog* made, Take take) -> QCoro::Task<decltype(take(made))> {
  QPointer<Dialog> dialog(made);
  QDialog* shown = made;
  const int code = co_await showDialogAndWait(shown);
  if (!dialog) co_return std::nullopt;
  auto result = code == QDialog::Accepted ? take(dialog.data()) : decltype(take(made))();
  dialog->deleteLater();
  co_return result;
}

// The size of a window that stands in for a page of `parent`: the parent's
// size, but never wider or taller than `most`, so a list of a few rows does not
// open across a maximised screen. `fallback` without a parent.
QSize pageWindowSize(const QWidget* parent, QSize most, QSize fallback);

// A "Cancel" text button that closes `dialog` keeping nothing, added to `row`
// (before the filled action the caller adds after it).
QPushButton* addCancelButton(QDialog* dialog, QBoxLayout* row);

// The widest a list window (presets, sources) opens and the widest an editor
// with a canvas preview opens.
inline constexpr QSize kListWindowMost{720, 900};
inline constexpr QSize kEditorWindowMost{960, 900};

}  // namespace brelo
