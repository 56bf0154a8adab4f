#pragma once
// A tool button that opens a menu and draws its own cue (a "⋮", a "▾"):
// the style's extra little arrow under it would be a second, stray cue.
class QToolButton;

namespace brelo {

// Keeps the button's own style sheet and adds the rule that hides the arrow.
void hideMenuIndicator(QToolButton* button);

}  // namespace brelo
