#pragma once
// Shows a dialog window-modal and waits for it without a nested event loop.
// The wait ends when the dialog finishes or is destroyed (counted as
// rejected), and resumes from the event loop, so the caller may delete
// whatever closed the dialog.
#include <QCoroTask>

class QDialog;

namespace brelo {

// The dialog's result code (QDialog::Accepted, Rejected or a done() value).
QCoro::Task<int> showDialogAndWait(QDialog* dialog);

}  // namespace brelo
