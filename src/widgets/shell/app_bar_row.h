#pragma once
// The row of an app bar: a leading widget (Back), the title, and the page's
// own buttons at the end. The title is centred on the whole bar while it fits
// between the wider end and that end's mirror image. In a window too narrow
// for that it moves off the centre into the room the narrower end leaves, and
// only when even the room between the two ends is too small is its text cut
// with an ellipsis. So the bar never holds its window wider than its two ends.
#include <array>

#include <QLayout>

namespace brelo {

class ElidedLabel;

class AppBarRow : public QLayout {
 public:
  AppBarRow(QWidget* bar, QWidget* leading, ElidedLabel* title);
  ~AppBarRow() override;

  // Puts `trailing` at the end of the row (none: an empty end).
  void setTrailing(QWidget* trailing);

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  void setGeometry(const QRect& rect) override;

 private:
  enum Slot { kLeading, kTitle, kTrailing };
  int gap() const;
  // The title's width with its whole text on one line.
  int titleWidth() const;
  int endWidth(Slot slot) const;
  int slotIndex(int index) const;

  ElidedLabel* m_title;
  std::array<QLayoutItem*, 3> m_slots{};
};

}  // namespace brelo
