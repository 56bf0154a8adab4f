#include "widgets/page_controls/chip_flow_layout.h"

#include <algorithm>
#include <vector>

#include <QWidget>

namespace brelo {

ChipFlowLayout::ChipFlowLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

ChipFlowLayout::~ChipFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void ChipFlowLayout::setSpacings(int horizontal, int vertical) {
  if (horizontal == m_h && vertical == m_v) return;
  m_h = horizontal;
  m_v = vertical;
  invalidate();
}

void ChipFlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* ChipFlowLayout::takeAt(int index) {
  if (index < 0 || index >= m_items.size()) return nullptr;
  return m_items.takeAt(index);
}

int ChipFlowLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

QSize ChipFlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : m_items) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void ChipFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  place(rect, true);
}

int ChipFlowLayout::place(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const auto shown = [this](const QLayoutItem* item) {
    return !item->widget() || item->widget()->isVisibleTo(parentWidget());
  };
  // Even cells: the widest shown item sets one width for all, and the block
  // of as many columns as fit is centred as a whole.
  int cellWidth = 0;
  int blockLeft = area.x();
  if (m_even) {
    int count = 0;
    for (const QLayoutItem* item : m_items) {
      if (!shown(item)) continue;
      cellWidth = std::max(cellWidth, item->sizeHint().width());
      ++count;
    }
    cellWidth = std::min(cellWidth, std::max(1, area.width()));
    if (m_centred && count > 0) {
      const int columns = std::clamp((area.width() + m_h) / (cellWidth + m_h), 1, count);
      blockLeft += std::max(0, (area.width() - (columns * (cellWidth + m_h) - m_h)) / 2);
    }
  }
  int x = area.x();
  int y = area.y();
  int runHeight = 0;
  // One run's items and their sizes, placed once the run is complete so a
  // centred run can shift by its spare width.
  std::vector<std::pair<QLayoutItem*, QSize>> run;
  const auto flush = [&] {
    if (apply && !run.empty()) {
      const int used = x - m_h - area.x();
      int left = m_even ? blockLeft : area.x() + (m_centred ? std::max(0, (area.width() - used) / 2) : 0);
      for (const auto& [item, hint] : run) {
        const int spare = runHeight - hint.height();
        item->setGeometry(QRect(QPoint(left, y + (m_bottom ? spare : m_middle ? spare / 2 : 0)), hint));
        left += hint.width() + m_h;
      }
    }
    run.clear();
  };
  for (QLayoutItem* item : m_items) {
    if (!shown(item)) continue;
    QSize hint = item->sizeHint();
    if (m_even) hint.setWidth(cellWidth);
    if (m_cellWidth > 0) hint.setWidth(std::min(m_cellWidth, std::max(1, area.width())));
    // An item wider than the whole run narrows toward its minimum (a
    // wrapping label or button grows taller instead of widening the column).
    if (hint.width() > area.width()) hint.setWidth(std::max(item->minimumSize().width(), area.width()));
    // A wrapping item is as tall as its text needs at the width it gets: its
    // size hint alone carries the height of its narrowest form (one word a
    // line), which would make a one-line button two or three lines tall.
    if (item->hasHeightForWidth()) {
      const int needed = item->heightForWidth(hint.width());
      if (needed > 0) hint.setHeight(needed);
    }
    if (x > area.x() && x + hint.width() > area.right() + 1) {
      flush();
      x = area.x();
      y += runHeight + m_v;
      runHeight = 0;
    }
    run.emplace_back(item, hint);
    x += hint.width() + m_h;
    runHeight = std::max(runHeight, hint.height());
  }
  flush();
  return y + runHeight - rect.y() + contentsMargins().bottom();
}

}  // namespace brelo
