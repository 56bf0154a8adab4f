#pragma once
// A scroll area that shows the surface of the dialog it sits on.
class QScrollArea;

namespace brelo {

// Lets the dialog's surface show through `area`: a scroll area fills its page
// with the window colour, a dark slab inside the lighter dialog. Call it once
// the page is set, as setWidget turns the page's fill on.
void onDialogSurface(QScrollArea* area);

}  // namespace brelo
