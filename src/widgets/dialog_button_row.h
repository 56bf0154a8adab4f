#pragma once
// The closing row of a dialog: right-aligned, a flat Cancel, then the
// dialog's primary button.
class QBoxLayout;
class QHBoxLayout;
class QPushButton;

namespace brelo {

// Adds the row to the end of `column` and hands it back for any other
// setting; `cancel` is made flat, `primary` is placed as it is.
QHBoxLayout* addDialogButtonRow(QBoxLayout* column, QPushButton* cancel, QPushButton* primary);

}  // namespace brelo
