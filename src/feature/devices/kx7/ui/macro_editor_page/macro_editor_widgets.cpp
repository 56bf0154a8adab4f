#include "feature/devices/kx7/ui/macro_editor_page/macro_editor_widgets.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/field_frame.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::kx7::macro_ui {

QLabel* label(const QString& text, int points, const QColor& colour, bool bold, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(theme::font(points, bold));
  l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
  return l;
}

QWidget* outlinedField(const QString& text, QWidget* field, const QString& help, QWidget* parent, FieldFrame** frameOut) {
  FieldFrame* frame = styledField(theme::FieldStyle::outlined, text, field, parent);
  if (frameOut) *frameOut = frame;
  if (help.isEmpty()) return frame;
  // The help line below the field, in the label's colour, indented as the
  // notes of the variable dialog are.
  auto* box = new QWidget(parent);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  frame->setParent(box);
  col->addWidget(frame);
  const theme::FieldLook look = theme::fieldLook(theme::FieldStyle::outlined);
  QLabel* h = label(help, theme::kLabelSmall, look.label, false, box);
  h->setWordWrap(true);
  h->setContentsMargins(look.padding.left() / 2, 0, look.padding.right() / 2, 0);
  col->addWidget(h);
  return box;
}

QPushButton* outlinedButton(const QString& text, QWidget* parent) {
  // The theme's outlined button, its plus at the theme's gap from the text.
  auto* b = new QPushButton(text, parent);
  b->setProperty("outlined", true);
  theme::setButtonIcon(b, QIcon(buttonIcon(ButtonIcon::plus, 18, theme::kPrimary)), 18);
  return b;
}

QPixmap buttonIcon(ButtonIcon icon, int size, const QColor& colour) {
  const ushort glyph = [icon] {
    switch (icon) {
      case ButtonIcon::copy:
        return kIconContentCopy;
      case ButtonIcon::pencil:
        return kIconEdit;
      case ButtonIcon::bin:
        return kIconDelete;
      case ButtonIcon::chevronDown:
        return kIconExpandMore;
      case ButtonIcon::chevronUp:
        return kIconExpandLess;
      case ButtonIcon::plus:
        return kIconAdd;
      case ButtonIcon::handle:
        return kIconDragHandle;
    }
    return kIconAdd;
  }();
  return glyphIcon(glyph, colour, size).pixmap(QSize(size, size), 2.0);
}

QPushButton* iconButton(ButtonIcon icon, const QString& tooltip, const QColor& colour, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setIcon(QIcon(buttonIcon(icon, 20, colour)));
  b->setIconSize(QSize(20, 20));
  b->setFlat(true);
  b->setFixedSize(32, 32);
  b->setToolTip(tooltip);
  b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
  return b;
}

QPixmap stepIcon(StepIcon icon, int size, const QColor& colour) {
  const ushort glyph = [icon] {
    switch (icon) {
      case StepIcon::terminal:
        return kIconTerminal;
      case StepIcon::send:
        return kIconSend;
      case StepIcon::clipboard:
        return kIconContentPaste;
      case StepIcon::hourglass:
        return kIconHourglassEmpty;
      case StepIcon::sliders:
        return kIconTune;
      case StepIcon::openInNew:
        return kIconOpenInNew;
      case StepIcon::timer:
        return kIconTimer;
      case StepIcon::play:
        return kIconPlayArrow;
      case StepIcon::tree:
        return kIconAccountTree;
      case StepIcon::loop:
        return kIconLoop;
    }
    return kIconPlayArrow;
  }();
  return glyphIcon(glyph, colour, size).pixmap(QSize(size, size), 2.0);
}

// ---- the reorderable column ----

ReorderColumn::ReorderColumn(QWidget* parent) : QWidget(parent) {
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(6);
  m_indicator = new QFrame(this);
  m_indicator->setFixedHeight(3);
  m_indicator->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kPrimary.name()));
  m_indicator->hide();
}

void ReorderColumn::addItem(QWidget* item, QWidget* handle) {
  item->setParent(this);
  m_column->addWidget(item);
  m_items << item;
  m_handles << handle;
  handle->setCursor(Qt::OpenHandCursor);
  handle->installEventFilter(this);
}

void ReorderColumn::clear() {
  for (QWidget* w : m_items) {
    m_column->removeWidget(w);
    w->hide();
    w->deleteLater();
  }
  m_items.clear();
  m_handles.clear();
  m_dragging = -1;
  m_indicator->hide();
}

int ReorderColumn::slotAt(int y) const {
  int slot = 0;
  for (QWidget* w : m_items)
    if (w->geometry().center().y() < y) ++slot;
  return slot;
}

bool ReorderColumn::eventFilter(QObject* watched, QEvent* event) {
  const int index = int(m_handles.indexOf(static_cast<QWidget*>(watched)));
  if (index < 0) return QWidget::eventFilter(watched, event);
  auto* handle = static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_dragging = index;
        handle->setCursor(Qt::ClosedHandCursor);
        return true;
      }
      break;
    case QEvent::MouseMove:
      if (m_dragging == index) {
        const int y = handle->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()).y();
        const int slot = slotAt(y);
        const int lineY = slot < count() ? m_items[slot]->geometry().top() - 4
                                         : (m_items.isEmpty() ? 0 : m_items.last()->geometry().bottom() + 2);
        m_indicator->setGeometry(0, qMax(0, lineY), width(), 3);
        m_indicator->show();
        m_indicator->raise();
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      if (m_dragging == index) {
        m_dragging = -1;
        m_indicator->hide();
        handle->setCursor(Qt::OpenHandCursor);
        const int y = handle->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()).y();
        const int slot = slotAt(y);
        // Dropping into the gaps next to the item leaves it where it is.
        if (slot != index && slot != index + 1) Q_EMIT moveRequested(index, slot);
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace brelo::kx7::macro_ui
