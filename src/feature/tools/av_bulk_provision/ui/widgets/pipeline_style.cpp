#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_style.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>
#include <memory>

#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/icon_font.h"
#include "widgets/turn_refresh.h"
#include "widgets/theme.h"

namespace brelo::avbp::pipeline_style {

QString glyphFamily() { return iconFontFamily(); }

QIcon glyphIcon(ushort glyph, const QColor& colour, int size) { return brelo::glyphIcon(glyph, colour, size); }

QLabel* glyphLabel(ushort glyph, const QColor& colour, int size, QWidget* parent) {
  return glyphIconLabel(glyph, colour, size, parent);
}

QColor readableOnHost(const QColor& colour, std::initializer_list<QColor> fills) {
  QColor under = kLightestHost;
  for (const QColor& f : fills) under = theme::composited(f, under);
  return theme::readableShade(colour, under);
}

QFont monoFont(int points) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSizeF(theme::points(points));
  return f;
}

QLabel* textLabel(const QString& text, int points, const QColor& colour, QWidget* parent, bool semiBold) {
  auto* label = new QLabel(text, parent);
  QFont f = theme::font(points);
  if (semiBold) f.setWeight(QFont::DemiBold);
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme::cssColour(colour)));
  return label;
}

void rebuildOnChange(AvBulkProvisionController* controller, QObject* owner, std::function<void()> rebuild) {
  // Lives as long as the owner; the connection goes with it too.
  auto turn = std::make_shared<TurnRefresh>(owner, std::move(rebuild));
  QObject::connect(controller, &AvBulkProvisionController::changed, owner, [turn] { turn->schedule(); });
}

}  // namespace brelo::avbp::pipeline_style

namespace brelo::avbp::pipeline_style {

ElidedText::ElidedText(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent), m_text(text), m_maxLines(std::max(1, maxLines)), m_colour(theme::kOnSurface) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAccessibleName(text);
}

void ElidedText::setText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  setAccessibleName(text);
  updateGeometry();
  update();
}

void ElidedText::setColour(const QColor& colour) {
  m_colour = colour;
  update();
}

QStringList ElidedText::linesFor(int width) const {
  QStringList lines;
  if (m_text.isEmpty() || width <= 0) return lines;
  const QFontMetrics fm(font());
  QTextLayout layout(m_text, font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (lines.size() + 1 == m_maxLines) {
      // The last line holds the rest, cut to the width.
      const QString rest = m_text.mid(line.textStart()).simplified();
      lines.append(fm.elidedText(rest, Qt::ElideRight, width));
      break;
    }
    lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  return lines;
}

int ElidedText::heightForWidth(int width) const {
  const qsizetype n = std::max<qsizetype>(1, linesFor(width).size());
  return int(n) * QFontMetrics(font()).lineSpacing();
}

QSize ElidedText::sizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(m_text), fm.lineSpacing()};
}

QSize ElidedText::minimumSizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(QStringLiteral("…")) * 3, fm.lineSpacing()};
}

void ElidedText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  p.setPen(m_colour);
  const QFontMetrics fm(font());
  int y = 0;
  for (const QString& line : linesFor(width())) {
    p.drawText(QRect(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += fm.lineSpacing();
  }
}

void ElidedText::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) updateGeometry();
  QWidget::changeEvent(event);
}

}  // namespace brelo::avbp::pipeline_style
