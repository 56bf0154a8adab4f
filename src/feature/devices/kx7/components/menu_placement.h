#pragma once
// Where the menus of the runtime controls open: pure geometry over the
// control's box and the window's size, both in window coordinates. Every
// clamp keeps its lower bound when the window is smaller than the room a
// menu needs, so a tiny window still gives a position inside it.
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace brelo::kx7 {

// The room kept for a menu at the window's right and bottom edges.
inline constexpr double kMenuRoom = 200.0;
// The action menu's position rectangle: 36 per item, at least 48, at most 280.
inline constexpr double kActionMenuRowStep = 36.0;
inline constexpr double kActionMenuMinExtent = 48.0;
inline constexpr double kActionMenuMaxExtent = 280.0;
// The drawn panel: entries of 48, 8 above and below, 112 to 280 wide.
inline constexpr double kMenuEntryHeight = 48.0;
inline constexpr double kMenuPadding = 8.0;
inline constexpr double kMenuMinWidth = 112.0;
inline constexpr double kMenuMaxWidth = 280.0;

// `value` limited to low..high; a high below low counts as low.
double clampToRange(double value, double low, double high);

// The labelled dropdown's value menu: its top-left corner at the control's
// left edge and below its bottom edge, kept kMenuRoom from the far edges.
QPointF valueMenuCorner(const QRectF& anchor, const QSizeF& window);

// The action menu's position: left and top as the value menu's corner,
// right = left + the anchor's width, bottom = top + itemCount x 36 limited
// to 48..280.
QRectF actionMenuPosition(const QRectF& anchor, const QSizeF& window, int itemCount);

// A drop-down list opens over its button, the shown entry (if any) on top
// of the button.
QPointF dropdownListCorner(const QRectF& anchor, int selectedIndex, double entryHeight = kMenuEntryHeight);

// The panel's size for `entries` entries beside an anchor `anchorWidth` wide.
QSizeF menuPanelSize(int entries, double anchorWidth, double entryHeight = kMenuEntryHeight);

// The panel opened at `corner`, moved back so that it stays in the window
// where it fits, never past the window's top-left corner, and no taller or
// wider than the window (the rest scrolls).
QRectF fitMenuInWindow(const QPointF& corner, const QSizeF& panel, const QSizeF& window);

}  // namespace brelo::kx7
