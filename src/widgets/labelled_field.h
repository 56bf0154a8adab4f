#pragma once
// A form field under its caption: the small muted label above the field, the
// two in one box (the caption named "fieldLabel").
class QString;
class QWidget;

namespace brelo {

// `field` moves into the box; with `wrapCaption` a long caption wraps.
QWidget* labelledField(const QString& label, QWidget* field, QWidget* parent, bool wrapCaption = false);

}  // namespace brelo
