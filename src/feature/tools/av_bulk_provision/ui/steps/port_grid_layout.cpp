#include "feature/tools/av_bulk_provision/ui/steps/port_grid_layout.h"

#include <algorithm>
#include <cmath>

#include <QWidget>

namespace brelo::avbp {

namespace port_grid_layout_detail {

// A cell never gets narrower than this, however small the window.
constexpr int kMinPortCellWidth = 24;

}  // namespace port_grid_layout_detail

using namespace port_grid_layout_detail;

PortGridLayout::PortGridLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

PortGridLayout::~PortGridLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void PortGridLayout::setGrid(int columns, int spacing, double aspect) {
  columns = std::max(1, columns);
  if (columns == m_columns && spacing == m_spacing && aspect == m_aspect) return;
  m_columns = columns;
  m_spacing = spacing;
  m_aspect = aspect;
  invalidate();
}

QSize PortGridLayout::cellSize(int width) const {
  const int w = std::max(kMinPortCellWidth, (width - (m_columns - 1) * m_spacing) / m_columns);
  return QSize(w, int(std::lround(w / m_aspect)));
}

void PortGridLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* PortGridLayout::takeAt(int index) {
  if (index < 0 || index >= m_items.size()) return nullptr;
  return m_items.takeAt(index);
}

int PortGridLayout::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  const int rows = int((m_items.size() + m_columns - 1) / m_columns);
  if (rows == 0) return m.top() + m.bottom();
  const QSize cell = cellSize(width - m.left() - m.right());
  return m.top() + m.bottom() + rows * cell.height() + (rows - 1) * m_spacing;
}

QSize PortGridLayout::sizeHint() const {
  const int width = m_columns * 56 + (m_columns - 1) * m_spacing;
  return QSize(width, heightForWidth(width));
}

QSize PortGridLayout::minimumSize() const {
  const int width = m_columns * kMinPortCellWidth + (m_columns - 1) * m_spacing;
  return QSize(width, heightForWidth(width));
}

void PortGridLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect r = rect.marginsRemoved(contentsMargins());
  const QSize cell = cellSize(r.width());
  for (int i = 0; i < m_items.size(); ++i) {
    const int row = i / m_columns;
    const int col = i % m_columns;
    m_items[i]->setGeometry(QRect(r.x() + col * (cell.width() + m_spacing), r.y() + row * (cell.height() + m_spacing),
                                  cell.width(), cell.height()));
  }
}

}  // namespace brelo::avbp
