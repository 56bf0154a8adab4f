#pragma once
// Empties a layout that is about to be refilled.
class QLayout;

namespace brelo {

// Takes every item out of `layout`, nested layouts included. Widgets leave the
// tree at once (so a redraw in the same turn never finds the old rows) and are
// deleted from the event loop, so one of them may be the sender of the click
// that asked for the rebuild.
void clearLayout(QLayout* layout);

}  // namespace brelo
