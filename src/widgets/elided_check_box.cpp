#include "widgets/elided_check_box.h"

#include <algorithm>

#include <QStyleOptionButton>
#include <QStylePainter>

namespace brelo {

ElidedCheckBox::ElidedCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  // A plain check box never narrows below its text; this one may.
  QSizePolicy policy = sizePolicy();
  policy.setHorizontalPolicy(QSizePolicy::Preferred);
  setSizePolicy(policy);
}

namespace {

// What the box, its spacing and the style's margins take beside the text.
int besideText(const QCheckBox& box) {
  return std::max(0, box.QCheckBox::sizeHint().width() - box.fontMetrics().horizontalAdvance(box.text()));
}

}  // namespace

QSize ElidedCheckBox::minimumSizeHint() const {
  const QSize full = QCheckBox::minimumSizeHint();
  const int letters = fontMetrics().horizontalAdvance(QStringLiteral("Mmm…"));
  return {std::min(full.width(), besideText(*this) + letters), full.height()};
}

void ElidedCheckBox::paintEvent(QPaintEvent* event) {
  Q_UNUSED(event);
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text = fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, width() - besideText(*this)));
  painter.drawControl(QStyle::CE_CheckBox, option);
}

}  // namespace brelo
