#include "widgets/check_list_row.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "widgets/theme.h"

namespace brelo {

namespace {
// Dense: a little above and below the two lines, the theme's gap after the box.
constexpr int kPaddingDown = 4;
constexpr int kGapAfterBox = 10;

QFont subtitleFont(const QFont& base) {
  QFont f = base;
  f.setPointSizeF(theme::points(theme::kBodySmall));
  return f;
}
}  // namespace

CheckListRow::CheckListRow(const QString& title, const QString& subtitle, QWidget* parent)
    : QCheckBox(title, parent), m_subtitle(subtitle) {
  // Narrows with the list instead of widening it.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setToolTip(subtitle.isEmpty() ? title : title + QLatin1Char('\n') + subtitle);
}

QColor CheckListRow::subtitleColour() { return theme::kHintText; }

QRect CheckListRow::indicatorRect() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  return style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
}

int CheckListRow::textLeft() const { return indicatorRect().right() + 1 + kGapAfterBox; }

QSize CheckListRow::sizeHint() const {
  const QFontMetrics title(font());
  int lines = title.height();
  if (!m_subtitle.isEmpty()) lines += QFontMetrics(subtitleFont(font())).height();
  const int height = std::max(lines, indicatorRect().height()) + 2 * kPaddingDown;
  const int width = textLeft() + std::max(title.horizontalAdvance(text()),
                                          QFontMetrics(subtitleFont(font())).horizontalAdvance(m_subtitle));
  return {width, height};
}

QSize CheckListRow::minimumSizeHint() const {
  return {textLeft() + fontMetrics().horizontalAdvance(QStringLiteral("Mmm…")), sizeHint().height()};
}

bool CheckListRow::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void CheckListRow::paintEvent(QPaintEvent* event) {
  Q_UNUSED(event);
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  painter.drawControl(QStyle::CE_CheckBox, option);
  const int left = textLeft();
  const int width = std::max(0, this->width() - left);
  const QFontMetrics titleMetrics(font());
  const QFont small = subtitleFont(font());
  const QFontMetrics subMetrics(small);
  const int block = titleMetrics.height() + (m_subtitle.isEmpty() ? 0 : subMetrics.height());
  int y = (height() - block) / 2;
  painter.setPen(option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(QRect(left, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   titleMetrics.elidedText(text(), Qt::ElideRight, width));
  if (m_subtitle.isEmpty()) return;
  y += titleMetrics.height();
  painter.setFont(small);
  painter.setPen(isEnabled() ? subtitleColour() : theme::kDisabledContent);
  painter.drawText(QRect(left, y, width, subMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   subMetrics.elidedText(m_subtitle, Qt::ElideRight, width));
}

}  // namespace brelo
