#pragma once
// A card: a panel that holds one group of related controls on a page or in a
// dialog, raised from what it sits on by its fill (kSurfaceContainerHigh), a
// faint outline (kCardOutline) and round corners (kCardRadius). It paints
// itself, so a page that rebuilds many cards pays no style sheet for them.
#include <QFrame>

namespace brelo {

class CardFrame : public QFrame {
 public:
  explicit CardFrame(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace brelo
