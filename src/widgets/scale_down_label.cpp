#include "widgets/scale_down_label.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

namespace brelo {

namespace {

// The smallest size the text is drawn at, however small the box.
constexpr double kSmallestPoints = 1.0;
// Steps of the search for the largest size that fits.
constexpr int kSearchSteps = 14;
// Slack for the fractional widths of the layout.
constexpr double kSlack = 0.01;

// The lines of `text` wrapped at words into `width`, or none when they are
// more than `maxLines` (a word wider than `width` stays whole on its line).
QList<QTextLine> wrap(QTextLayout& layout, double width, int maxLines) {
  QTextOption option;
  option.setWrapMode(maxLines > 1 ? QTextOption::WordWrap : QTextOption::NoWrap);
  layout.setTextOption(option);
  QList<QTextLine> lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(0.0, width));
    lines.append(line);
    if (lines.size() > maxLines) break;
  }
  layout.endLayout();
  if (lines.size() > maxLines) return {};
  return lines;
}

}  // namespace

ScaleDownLabel::ScaleDownLabel(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {
  setAccessibleName(text);
}

void ScaleDownLabel::setText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  setAccessibleName(text);
  updateGeometry();
  update();
}

void ScaleDownLabel::setMaxLines(int lines) {
  m_maxLines = std::max(1, lines);
  update();
}

void ScaleDownLabel::setAlignment(Qt::Alignment alignment) {
  m_alignment = alignment;
  update();
}

void ScaleDownLabel::setTextColour(const QColor& colour) {
  m_colour = colour;
  update();
}

QColor ScaleDownLabel::textColour() const { return m_colour.isValid() ? m_colour : palette().color(QPalette::WindowText); }

QSizeF ScaleDownLabel::textSize(const QFont& font, double width) const {
  if (m_text.isEmpty()) return QSizeF(0, 0);
  QTextLayout layout(m_text, font);
  const QList<QTextLine> lines = wrap(layout, width, m_maxLines);
  if (lines.isEmpty()) return {};
  double across = 0;
  double down = 0;
  for (const QTextLine& line : lines) {
    across = std::max(across, line.naturalTextWidth());
    down += line.height();
  }
  if (across > width + kSlack) return {};
  return QSizeF(across, down);
}

bool ScaleDownLabel::fits(const QFont& font, const QSizeF& box) const {
  const QSizeF need = textSize(font, box.width());
  return need.isValid() && need.height() <= box.height() + kSlack;
}

QFont ScaleDownLabel::fittedFont() const {
  const QFont base = font();
  const QSizeF box = contentsRect().size();
  if (m_text.isEmpty() || fits(base, box)) return base;
  // The largest size that fits: the text needs less room at every smaller size.
  double lo = kSmallestPoints;
  double hi = base.pointSizeF();
  QFont f = base;
  for (int i = 0; i < kSearchSteps && hi - lo > 0.05; ++i) {
    const double mid = (lo + hi) / 2;
    f.setPointSizeF(mid);
    if (fits(f, box))
      lo = mid;
    else
      hi = mid;
  }
  f.setPointSizeF(std::min(lo, base.pointSizeF()));
  return f;
}

QSize ScaleDownLabel::sizeHint() const {
  const QFontMetricsF m(font());
  const QMargins margins = contentsMargins();
  return QSize(int(std::ceil(m.horizontalAdvance(m_text))) + margins.left() + margins.right(),
               int(std::ceil(m.height())) + margins.top() + margins.bottom());
}

QSize ScaleDownLabel::minimumSizeHint() const { return QSize(0, 0); }

void ScaleDownLabel::paintEvent(QPaintEvent*) {
  if (m_text.isEmpty()) return;
  const QRectF box = contentsRect();
  const QFont f = fittedFont();
  QTextLayout layout(m_text, f);
  QList<QTextLine> lines = wrap(layout, box.width(), m_maxLines);
  if (lines.isEmpty()) {
    // Not even the smallest size fits: the lines as they fall, clipped.
    QTextOption option;
    option.setWrapMode(m_maxLines > 1 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < m_maxLines;
         line = layout.createLine()) {
      line.setLineWidth(box.width());
      lines.append(line);
    }
    layout.endLayout();
  }
  double down = 0;
  for (const QTextLine& line : lines) down += line.height();
  double y = box.top();
  if (m_alignment & Qt::AlignVCenter) y += (box.height() - down) / 2;
  else if (m_alignment & Qt::AlignBottom) y += box.height() - down;
  QPainter p(this);
  p.setClipRect(rect());
  p.setPen(textColour());
  const Qt::Alignment across = QStyle::visualAlignment(layoutDirection(), m_alignment);
  for (QTextLine& line : lines) {
    double x = box.left();
    if (across & Qt::AlignHCenter) x += (box.width() - line.naturalTextWidth()) / 2;
    else if (across & Qt::AlignRight) x += box.width() - line.naturalTextWidth();
    line.setPosition(QPointF(0, 0));
    line.draw(&p, QPointF(x, y));
    y += line.height();
  }
}

void ScaleDownLabel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    updateGeometry();
    update();
  }
}

}  // namespace brelo
