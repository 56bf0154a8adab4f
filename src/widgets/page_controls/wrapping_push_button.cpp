#include "widgets/page_controls/wrapping_push_button.h"

#include <algorithm>

#include <QIcon>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace brelo {

namespace {
constexpr int kWrapFlags = Qt::AlignCenter | Qt::TextWordWrap;
}

WrappingPushButton::WrappingPushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QSize WrappingPushButton::chrome() const {
  const QSize oneLine = QPushButton::sizeHint();
  const QFontMetrics fm = fontMetrics();
  return {std::max(0, oneLine.width() - fm.horizontalAdvance(text())), std::max(0, oneLine.height() - fm.height())};
}

QSize WrappingPushButton::minimumSizeHint() const {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QFontMetrics fm = fontMetrics();
  int widest = 0;
  for (const QString& word : text().split(blanks, Qt::SkipEmptyParts)) widest = std::max(widest, fm.horizontalAdvance(word));
  const int width = widest + chrome().width();
  return {width, heightForWidth(width)};
}

int WrappingPushButton::heightForWidth(int width) const {
  const QSize pad = chrome();
  const int room = std::max(1, width - pad.width());
  // Text that fits on one line is one line tall: the wrapped measure of a
  // text given exactly its own width can break it at a rounding.
  const QFontMetrics fm = fontMetrics();
  if (!text().contains(QLatin1Char('\n')) && fm.horizontalAdvance(text()) <= room) return QPushButton::sizeHint().height();
  const QRect box = fm.boundingRect(QRect(0, 0, room, 100000), kWrapFlags, text());
  return std::max(QPushButton::sizeHint().height(), box.height() + pad.height());
}

void WrappingPushButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString label = option.text;
  const QIcon icon = option.icon;
  option.text.clear();
  option.icon = QIcon();
  p.drawControl(QStyle::CE_PushButton, option);
  QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  if (!icon.isNull()) {
    // The icon leads the wrapped text block, both centred together.
    const QSize is = iconSize();
    constexpr int kGap = 4;
    const QRect text =
        fontMetrics().boundingRect(QRect(0, 0, std::max(1, area.width() - is.width() - kGap), 100000), kWrapFlags, label);
    const int blockWidth = is.width() + kGap + text.width();
    const int left = area.left() + std::max(0, (area.width() - blockWidth) / 2);
    const QRect iconRect(left, area.center().y() - is.height() / 2, is.width(), is.height());
    icon.paint(&p, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    area = QRect(iconRect.right() + 1 + kGap, area.top(), text.width(), area.height());
  }
  p.drawItemText(area, kWrapFlags, option.palette, isEnabled(), label, QPalette::ButtonText);
}

}  // namespace brelo
