#pragma once
// The closing row of a dialog: right-aligned, the dismiss (Cancel, Close,
// Not now) as a text button, then the dialog's filled primary button. Every
// dialog builds its dismiss/action pair with it, so the order is one.
#include <QList>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;

namespace brelo {

// Adds the row to the end of `column` and hands it back for any other
// setting; `cancel` is made flat, `primary` is placed as it is. Either may be
// null: a sheet's lone Cancel, a row without a way out.
QHBoxLayout* addDialogButtonRow(QBoxLayout* column, QPushButton* cancel, QPushButton* primary);

// The same with `between` (a Reset, a "Load only") after the dismiss and
// before the primary, in the order given, each placed as it is.
QHBoxLayout* addDialogButtonRow(QBoxLayout* column, QPushButton* cancel, const QList<QPushButton*>& between,
                                QPushButton* primary);

// The row alone, for a dialog that places it itself (beside a status line,
// inside a footer).
QHBoxLayout* dialogButtonRow(QPushButton* cancel, const QList<QPushButton*>& between, QPushButton* primary);

// A dismiss whose text is in the theme's error colour (still a text button).
void inErrorColour(QPushButton* dismiss);

}  // namespace brelo
