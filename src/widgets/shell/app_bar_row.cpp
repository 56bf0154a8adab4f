#include "widgets/shell/app_bar_row.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QStyle>
#include <QWidget>

#include "widgets/elided_label.h"

namespace brelo {

AppBarRow::AppBarRow(QWidget* bar, QWidget* leading, ElidedLabel* title) : QLayout(bar) {
  for (QWidget* w : {static_cast<QWidget*>(leading), static_cast<QWidget*>(title)}) {
    addChildWidget(w);
    addItem(new QWidgetItem(w));
  }
}

AppBarRow::~AppBarRow() {
  for (QLayoutItem*& item : m_slots) {
    delete item;
    item = nullptr;
  }
}

void AppBarRow::setTrailing(QWidget* trailing) {
  delete m_slots[kTrailing];
  m_slots[kTrailing] = nullptr;
  if (trailing) {
    addChildWidget(trailing);
    m_slots[kTrailing] = new QWidgetItem(trailing);
  }
  invalidate();
}

// The slots fill in their order: leading, title, trailing.
void AppBarRow::addItem(QLayoutItem* item) {
  for (QLayoutItem*& slot : m_slots) {
    if (!slot) {
      slot = item;
      invalidate();
      return;
    }
  }
  delete item;
}

int AppBarRow::slotIndex(int index) const {
  if (index < 0) return -1;
  for (int s = 0; s < int(m_slots.size()); ++s) {
    if (m_slots[size_t(s)] && index-- == 0) return s;
  }
  return -1;
}

int AppBarRow::count() const {
  return int(std::count_if(m_slots.begin(), m_slots.end(), [](QLayoutItem* item) { return item != nullptr; }));
}

QLayoutItem* AppBarRow::itemAt(int index) const {
  const int s = slotIndex(index);
  return s < 0 ? nullptr : m_slots[size_t(s)];
}

QLayoutItem* AppBarRow::takeAt(int index) {
  const int s = slotIndex(index);
  if (s < 0) return nullptr;
  QLayoutItem* item = m_slots[size_t(s)];
  m_slots[size_t(s)] = nullptr;
  invalidate();
  return item;
}

int AppBarRow::gap() const {
  const int s = spacing();
  if (s >= 0 || !parentWidget()) return std::max(0, s);
  return std::max(0, parentWidget()->style()->layoutSpacing(QSizePolicy::ToolButton, QSizePolicy::Label, Qt::Horizontal));
}

int AppBarRow::titleWidth() const {
  QLayoutItem* item = m_slots[kTitle];
  auto* title = item ? qobject_cast<ElidedLabel*>(item->widget()) : nullptr;
  if (!title || item->isEmpty()) return 0;
  const int frame = title->width() - title->contentsRect().width();
  // Rounded up: the cut is made on the unrounded width.
  const int text = int(std::ceil(QFontMetricsF(title->font()).horizontalAdvance(title->fullText())));
  return text + frame + 2 * title->margin();
}

int AppBarRow::endWidth(Slot slot) const {
  QLayoutItem* item = m_slots[slot];
  if (!item || item->isEmpty()) return 0;
  return std::max(item->sizeHint().width(), item->minimumSize().width());
}

QSize AppBarRow::sizeHint() const {
  const QMargins m = contentsMargins();
  const int side = std::max(endWidth(kLeading), endWidth(kTrailing));
  int height = 0;
  for (QLayoutItem* item : m_slots)
    if (item && !item->isEmpty()) height = std::max(height, item->sizeHint().height());
  return QSize(m.left() + m.right() + titleWidth() + (side > 0 ? 2 * (side + gap()) : 0), m.top() + m.bottom() + height);
}

QSize AppBarRow::minimumSize() const {
  const QMargins m = contentsMargins();
  int width = m.left() + m.right();
  for (Slot end : {kLeading, kTrailing}) {
    if (const int w = endWidth(end)) width += w + gap();
  }
  int height = 0;
  for (QLayoutItem* item : m_slots)
    if (item && !item->isEmpty()) height = std::max(height, item->minimumSize().height());
  return QSize(width, m.top() + m.bottom() + height);
}

void AppBarRow::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect inner = contentsRect();
  const int lead = endWidth(kLeading);
  const int trail = endWidth(kTrailing);
  const int space = gap();
  if (m_slots[kLeading]) m_slots[kLeading]->setGeometry(QRect(inner.left(), inner.top(), lead, inner.height()));
  if (m_slots[kTrailing])
    m_slots[kTrailing]->setGeometry(QRect(inner.right() + 1 - trail, inner.top(), trail, inner.height()));
  if (!m_slots[kTitle]) return;

  const int want = titleWidth();
  // Centred on the bar: between the wider end and its mirror image.
  const int side = std::max(lead, trail);
  const int inset = side > 0 ? side + space : 0;
  const int band = inner.width() - 2 * inset;
  if (band >= want) {
    m_slots[kTitle]->setGeometry(QRect(inner.left() + inset, inner.top(), band, inner.height()));
    return;
  }
  // Too wide for that: as near the centre as the room between the ends allows.
  const int left = inner.left() + (lead > 0 ? lead + space : 0);
  const int right = inner.right() + 1 - (trail > 0 ? trail + space : 0);
  const int width = std::clamp(want, 0, std::max(0, right - left));
  const int x = std::clamp(inner.left() + (inner.width() - width) / 2, left, std::max(left, right - width));
  m_slots[kTitle]->setGeometry(QRect(x, inner.top(), width, inner.height()));
}

}  // namespace brelo
