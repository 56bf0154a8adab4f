#pragma once
// Lays its items out left to right and wraps them into new runs, like words.
#include <QLayout>
#include <QList>

namespace brelo {

class ChipFlowLayout : public QLayout {
 public:
  explicit ChipFlowLayout(QWidget* parent = nullptr);
  ~ChipFlowLayout() override;

  void setSpacings(int horizontal, int vertical);
  // Runs start at the left edge (the default) or are centred (Qt::AlignHCenter);
  // the items of a run share their top edge, their bottom one (Qt::AlignBottom)
  // or their middle line (Qt::AlignVCenter: a label or chip beside taller buttons).
  void setRunAlignment(Qt::Alignment alignment) {
    m_centred = alignment & Qt::AlignHCenter;
    m_bottom = alignment & Qt::AlignBottom;
    m_middle = alignment & Qt::AlignVCenter;
  }
  // Every item takes the width of the widest shown one (keeping its own
  // height), and the runs share their left edge (the block of columns is centred when the
  // runs are), so chips of different name lengths line up in a grid.
  void setEvenCells(bool even) {
    m_even = even;
    invalidate();
  }
  // Every item is laid out in a box this wide (narrower when the run is),
  // filling it whatever its own width; 0 (the default) keeps their own widths.
  void setCellWidth(int width) {
    m_cellWidth = width;
    invalidate();
  }
  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(m_items.size()); }
  QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override { return minimumSize(); }
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int place(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> m_items;
  int m_h = 6;
  int m_v = 6;
  bool m_centred = false;
  bool m_bottom = false;
  bool m_middle = false;
  bool m_even = false;
  int m_cellWidth = 0;
};

}  // namespace brelo
