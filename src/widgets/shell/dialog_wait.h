#pragma once
// Shows a dialog window-modal and waits for it without a nested event loop.
// The wait ends when the dialog finishes or is destroyed (counted as
// rejected), and resumes from the event loop, so the caller may delete
// whatever closed the dialog.
#include <QCoroTask>
#include <QSize>

class QBoxLayout;
class QDialog;
class QPushButton;
class QWidget;

namespace brelo {

// The dialog's result code (QDialog::Accepted, Rejected or a done() value).
QCoro::Task<int> showDialogAndWait(QDialog* dialog);

// The size of a window that stands in for a page of `parent`: the parent's
// size, but never wider or taller than `most`, so a list of a few rows does not
// open across a maximised screen. `fallback` without a parent.
QSize pageWindowSize(const QWidget* parent, QSize most, QSize fallback);

// A "Cancel" button that closes `dialog` keeping nothing, added to `row`.
QPushButton* addCancelButton(QDialog* dialog, QBoxLayout* row);

// The widest a list window (presets, sources) opens and the widest an editor
// with a canvas preview opens.
inline constexpr QSize kListWindowMost{720, 900};
inline constexpr QSize kEditorWindowMost{960, 900};

}  // namespace brelo
