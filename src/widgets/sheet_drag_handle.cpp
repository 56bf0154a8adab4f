#include "widgets/sheet_drag_handle.h"

#include <algorithm>

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>

#include "widgets/theme.h"

namespace brelo {

SheetDragHandle::SheetDragHandle(QDialog* sheet) : QWidget(sheet), m_sheet(sheet) {
  setObjectName(QStringLiteral("sheetDragHandle"));
  setAccessibleName(QStringLiteral("Drag handle"));
  setFixedHeight(22);
  setCursor(Qt::SizeVerCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 9, 0, 9);
  auto* bar = new QFrame(this);
  bar->setFixedSize(32, 4);
  bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                         .arg(theme::withOpacity(theme::colorScheme().onSurfaceVariant, 0.4).name(QColor::HexArgb)));
  bar->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(bar, 0, Qt::AlignCenter);
}

void SheetDragHandle::placeAlongBottom(QDialog* sheet, const QWidget* window, int height, int gap) {
  if (!sheet || !window) return;
  const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
  const int h = std::max(sheet->minimumHeight(), height);
  sheet->setGeometry(area.left(), area.bottom() + 1 - gap - h, std::max(sheet->minimumWidth(), area.width()), h);
}

void SheetDragHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  m_placed = m_sheet->pos();
  m_dragFrom = int(event->globalPosition().y());
}

void SheetDragHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragFrom) return QWidget::mouseMoveEvent(event);
  const int dy = std::max(0, int(event->globalPosition().y()) - *m_dragFrom);
  m_sheet->move(m_placed.x(), m_placed.y() + dy);
}

void SheetDragHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_dragFrom) return QWidget::mouseReleaseEvent(event);
  const int dy = int(event->globalPosition().y()) - *m_dragFrom;
  m_dragFrom.reset();
  if (dy > m_sheet->height() / 3) {
    m_sheet->reject();
  } else {
    m_sheet->move(m_placed);
  }
}

}  // namespace brelo
