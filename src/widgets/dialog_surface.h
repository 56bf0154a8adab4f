#pragma once
// Lists and scroll areas on the surface of the dialog or sheet they sit on.
class QApplication;
class QScrollArea;
class QWidget;

namespace brelo {

// Lets the dialog's surface show through `area`: a scroll area fills its page
// with the window colour, a dark slab inside the lighter dialog. Call it once
// the page is set, as setWidget turns the page's fill on. Inside a dialog or a
// marked sheet the rule below does this by itself; a scroll area elsewhere
// (a page's list on a card) still calls it.
void onDialogSurface(QScrollArea* area);

// The frame's rule, installed once with the theme: every scroll area, list and
// table inside a dialog or a marked sheet shows that surface (its viewport and
// a scroll area's page unfilled) each time it is shown, unless it keeps a fill
// of its own (keepOwnFill, or a palette whose background differs from the
// application's). Text fields and canvases keep their own look.
void installDialogSurfaceRule(QApplication& app);

// Marks `sheet`, a panel drawn over a page rather than a dialog window, as a
// surface the rule applies inside.
void markDialogSurface(QWidget* sheet);

// Keeps the fill of `widget` (a scroll area, its viewport or its page) that
// the look gives it, inside a dialog too.
void keepOwnFill(QWidget* widget);

// True when `widget` sits inside a dialog window or a marked sheet.
bool insideDialogSurface(const QWidget* widget);

}  // namespace brelo
