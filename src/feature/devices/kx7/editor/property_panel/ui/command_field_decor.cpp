#include "feature/devices/kx7/editor/property_panel/ui/command_field_decor.h"

#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {
constexpr int kLabelPoints = theme::kLabelSmall;
constexpr int kInset = 6;
}  // namespace

CommandFieldDecor::CommandFieldDecor(QComboBox* combo, const QString& label, PropertyPanelCommandFieldKind kind,
                                     QWidget* parent)
    : QWidget(parent), m_combo(combo), m_label(label), m_kind(kind) {
  setObjectName(label + QStringLiteral(" decoration"));
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  QFont labelFont = theme::font(kLabelPoints);
  const int labelHeight = QFontMetrics(labelFont).height();
  auto* v = new QVBoxLayout(this);
  // Room for the floating label on the top edge and the outline around.
  v->setContentsMargins(kInset, labelHeight / 2 + 4, kInset, 4);
  combo->setParent(this);
  // The outline is ours; the combo draws only its text and arrow.
  combo->setFrame(false);
  combo->setStyleSheet(QStringLiteral("QComboBox { background: transparent; border: none; }"));
  v->addWidget(combo);
  combo->installEventFilter(this);
}

QColor CommandFieldDecor::accent() const {
  return m_kind == PropertyPanelCommandFieldKind::command ? kCommandAccent : kOverrideAccent;
}

double CommandFieldDecor::outlineWidth() const {
  return m_combo->hasFocus() ? kFocusedOutlineWidth : kOutlineWidth;
}

bool CommandFieldDecor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_combo && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  return QWidget::eventFilter(watched, event);
}

void CommandFieldDecor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QFont labelFont = theme::font(kLabelPoints);
  labelFont.setWeight(QFont::DemiBold);
  const QFontMetrics fm(labelFont);
  const double w = outlineWidth();
  const double top = fm.height() / 2.0;
  const QRectF box = QRectF(rect()).adjusted(w / 2, top, -w / 2, -w / 2);
  const QString text = fm.elidedText(m_label, Qt::ElideRight, width() - 4 * kInset);
  const int textWidth = fm.horizontalAdvance(text);
  // The outline with a gap on its top edge where the floating label sits.
  QPainterPath path;
  const double r = 4;
  const double gapStart = box.left() + kInset - 2, gapEnd = box.left() + kInset + textWidth + 2;
  path.moveTo(gapEnd, box.top());
  path.lineTo(box.right() - r, box.top());
  path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
  path.lineTo(box.right(), box.bottom() - r);
  path.arcTo(QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
  path.lineTo(box.left() + r, box.bottom());
  path.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
  path.lineTo(box.left(), box.top() + r);
  path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
  path.lineTo(gapStart, box.top());
  p.setPen(QPen(accent(), w));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setFont(labelFont);
  p.setPen(accent());
  p.drawText(QPointF(box.left() + kInset, fm.ascent()), text);
}

}  // namespace brelo::kx7
