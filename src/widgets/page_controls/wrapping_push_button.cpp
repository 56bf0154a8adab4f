#include "widgets/page_controls/wrapping_push_button.h"

#include <algorithm>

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
  const QRect box = fontMetrics().boundingRect(QRect(0, 0, std::max(1, width - pad.width()), 100000), kWrapFlags, text());
  return std::max(QPushButton::sizeHint().height(), box.height() + pad.height());
}

void WrappingPushButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString label = option.text;
  option.text.clear();
  p.drawControl(QStyle::CE_PushButton, option);
  const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  p.drawItemText(area, kWrapFlags, option.palette, isEnabled(), label, QPalette::ButtonText);
}

}  // namespace brelo
