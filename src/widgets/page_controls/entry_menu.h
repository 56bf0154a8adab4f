#pragma once
// A page's top-bar menu of entries, some of them switches shown with a check
// box (choosing the entry toggles the switch).
#include <optional>

#include <QString>

class QAction;
class QIcon;
class QMenu;
class QWidget;

namespace brelo {

// The check box of a switch entry.
QIcon menuCheckBoxIcon(bool on);

// A fresh menu named `objectName` whose entries are `entryHeight` pixels high.
QMenu* newEntryMenu(QWidget* parent, const QString& objectName, int entryHeight);

// An entry carrying `data`; with `checked`, a checkable entry showing its box.
QAction* addMenuEntry(QMenu* menu, const QString& label, std::optional<bool> checked, int data);

}  // namespace brelo
