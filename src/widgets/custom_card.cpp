#include "widgets/custom_card.h"

#include <algorithm>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "common/app_paths.h"
#include "widgets/theme.h"

namespace brelo {

CustomCard::CustomCard(CategoryItem category, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_category(std::move(category)), m_onTap(std::move(onTap)) {
  if (!m_category.image.isEmpty()) m_picture.load(Assets::path(m_category.image));
  setMinimumSize(kBoxMinWidth + 2 * kMargin, kBoxMinHeight + 2 * kMargin);
  setToolTip(m_category.title);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

QSize CustomCard::sizeHint() const { return {kBoxWidth + 2 * kMargin, heightForWidth(kBoxWidth + 2 * kMargin)}; }

int CustomCard::heightForWidth(int width) const {
  // Tall enough for the whole description below the title row.
  const int w = boxWidth(width);
  const int half = w / 2;
  const int titleRow = (half - 2 * kPictureSpace) * 9 / 16 + 2 * kPictureSpace;
  const QFontMetrics fm(theme::font(theme::kBodyMedium));
  const int text = fm.boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, m_category.description).height();
  return std::max(kBoxMinHeight, titleRow + text + kMargin / 2) + 2 * kMargin;
}

int CustomCard::boxWidth(int cardWidth) const {
  return std::clamp(cardWidth - 2 * kMargin, kBoxMinWidth, kBoxWidth);
}

QRect CustomCard::box() const {
  return QRect(kMargin, kMargin, boxWidth(width()), std::max(kBoxMinHeight, height() - 2 * kMargin));
}

QRect CustomCard::titleRect() const {
  const QRect b = box();
  const int half = b.width() / 2;
  const int pictureHeight = (half - 2 * kPictureSpace) * 9 / 16 + 2 * kPictureSpace;
  // The title shares its row with the picture; a card without one gives the
  // title the whole row rather than cutting it beside an empty half.
  return QRect(b.left(), b.top(), m_picture.isNull() ? b.width() : half, pictureHeight);
}

QRect CustomCard::pictureRect() const {
  const QRect t = titleRect();
  const int w = t.width() - 2 * kPictureSpace;
  return QRect(t.right() + 1 + kPictureSpace, t.top() + kPictureSpace, w, w * 9 / 16);
}

QRect CustomCard::descriptionRect() const {
  const QRect b = box();
  const QRect t = titleRect();
  return QRect(b.left(), t.bottom() + 1, b.width(), b.bottom() - t.bottom());
}

QStringList CustomCard::titleLines() const {
  const QFont font = theme::font(kTitlePoints);
  const QFontMetrics fm(font);
  const int width = titleRect().width();
  const QString& title = m_category.title;
  if (fm.horizontalAdvance(title) <= width) return {title};
  QStringList lines;
  QTextLayout layout(title, font);
  QTextOption wrap;
  wrap.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(wrap);
  layout.beginLayout();
  while (lines.size() < kTitleMaxLines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (lines.size() == kTitleMaxLines - 1) {
      lines.push_back(fm.elidedText(title.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
      break;
    }
    lines.push_back(title.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  return lines;
}

void CustomCard::paintEvent(QPaintEvent*) {
  const theme::ColorScheme& s = theme::colorScheme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()), kRadius, kRadius);
  p.fillPath(card, s.primaryContainer);
  // The press/hover highlight stays inside the rounded corners.
  if (m_pressed || m_hover) p.fillPath(card, theme::withOpacity(s.onSurface, m_pressed ? 0.12 : 0.05));

  p.setPen(s.onPrimaryContainer);
  p.setFont(theme::font(kTitlePoints));
  const QRect t = titleRect();
  p.drawText(t, Qt::AlignVCenter | Qt::AlignLeft, titleLines().join(QLatin1Char('\n')));

  const QRect pic = pictureRect();
  if (!m_picture.isNull()) {
    const QPixmap scaled = m_picture.scaled(pic.size() * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap shown = scaled;
    shown.setDevicePixelRatio(devicePixelRatioF());
    const QSizeF logical = QSizeF(shown.size()) / devicePixelRatioF();
    const QPointF at(pic.center().x() - logical.width() / 2 + 0.5, pic.center().y() - logical.height() / 2 + 0.5);
    p.drawPixmap(at, shown);
  }

  p.setPen(theme::withOpacity(Qt::white, 0.8));
  p.setFont(theme::font(theme::kBodyMedium));
  p.drawText(descriptionRect(), Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, m_category.description);
}

void CustomCard::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  m_pressed = true;
  update();
}

void CustomCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_pressed) return QWidget::mouseReleaseEvent(event);
  m_pressed = false;
  update();
  if (rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
}

void CustomCard::enterEvent(QEnterEvent* event) {
  m_hover = true;
  update();
  QWidget::enterEvent(event);
}

void CustomCard::leaveEvent(QEvent* event) {
  m_hover = false;
  update();
  QWidget::leaveEvent(event);
}

}  // namespace brelo
