#pragma once
// A card: a panel that holds one group of related controls on a page or in a
// dialog, raised from what it sits on by its fill, a faint outline and round
// corners (theme::kCardRadius).
class QFrame;

namespace brelo {

// Gives `card` the card's look. It needs an object name (the look is scoped
// to it, so the controls inside keep theirs); one is set when it has none.
void styleCard(QFrame* card);

}  // namespace brelo
