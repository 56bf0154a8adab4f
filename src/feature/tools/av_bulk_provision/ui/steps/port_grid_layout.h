#pragma once
// The port grids of the setup steps: a fixed number of columns, cells a
// little wider than tall, all of one size, in port order.
#include <QLayout>
#include <QList>

namespace brelo::avbp {

class PortGridLayout : public QLayout {
 public:
  explicit PortGridLayout(QWidget* parent = nullptr);
  ~PortGridLayout() override;

  // Columns, the gap between cells and the width-to-height ratio of a cell.
  void setGrid(int columns, int spacing, double aspect);
  int columns() const { return m_columns; }
  int gridSpacing() const { return m_spacing; }
  double aspect() const { return m_aspect; }
  // The size of one cell in a grid `width` pixels wide.
  QSize cellSize(int width) const;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(m_items.size()); }
  QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  QList<QLayoutItem*> m_items;
  int m_columns = 6;
  int m_spacing = 6;
  double m_aspect = 1.1;
};

}  // namespace brelo::avbp
