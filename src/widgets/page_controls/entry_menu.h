#pragma once
// A page's top-bar menu of entries, some of them switches shown with a check
// box (choosing the entry toggles the switch).
#include <optional>

#include <QAction>
#include <QColor>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>

class QIcon;
class QPainter;
class QRectF;
class QWidget;

namespace brelo {

// A check box of the icon font's glyphs, its box filling `box`: when on, the
// filled box in the primary colour with its tick in `tick`; when off, the
// empty box outlined in the text colour.
void paintCheckBox(QPainter& painter, const QRectF& box, bool on, const QColor& tick);

// The check box of a switch entry.
QIcon menuCheckBoxIcon(bool on);

// A fresh menu named `objectName` whose entries are `entryHeight` pixels high.
QMenu* newEntryMenu(QWidget* parent, const QString& objectName, int entryHeight);

// An entry carrying `data`; with `checked`, a checkable entry showing its box.
QAction* addMenuEntry(QMenu* menu, const QString& label, std::optional<bool> checked, int data);

// An entry `height` pixels high: `icon`, then the title and, when `subtitle`
// is not empty, the subtitle muted on a line under it, each ended with an
// ellipsis past kMenuTileTextWidth. It is highlighted and chosen as a plain
// entry is (pointer, arrow keys, Enter), so the menu's exec() returns it.
// The action's text is the title; `titleColour`, when valid, replaces the
// menu's text colour for the title (a destructive entry in red).
inline constexpr int kMenuTileTextWidth = 320;
QAction* addMenuTile(QMenu* menu, const QIcon& icon, const QString& title, const QString& subtitle, int height,
                     const QColor& titleColour = QColor());

// The manual entry's step: finds model `kxId`'s manual and opens it in the
// PDF viewer, in the background; `task` names both steps in the log.
void openManualInBackground(const QString& kxId, const QString& task);

// Replaces the page's `menu` (the old one goes later) by a fresh one of
// `entries`, each with a `value`, a `label` and a `checked`; choosing an entry
// calls `choose` with its value.
template <typename Entry, typename Choose>
QMenu* rebuildEntryMenu(QPointer<QMenu>& menu, QWidget* page, const QString& objectName, int entryHeight,
                        const QList<Entry>& entries, Choose choose) {
  if (menu) menu->deleteLater();
  menu = newEntryMenu(page, objectName, entryHeight);
  for (const Entry& entry : entries) {
    // A switch entry shows its box; choosing the entry toggles it.
    const auto value = entry.value;
    QAction* a = addMenuEntry(menu, entry.label, entry.checked, static_cast<int>(value));
    QObject::connect(a, &QAction::triggered, page, [choose, value] { choose(value); });
  }
  return menu;
}

}  // namespace brelo
