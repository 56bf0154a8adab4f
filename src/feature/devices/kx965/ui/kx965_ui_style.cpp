#include "feature/devices/kx965/ui/kx965_ui_style.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "widgets/divider_line.h"
#include "widgets/icon_font.h"

namespace brelo::kx965::style {

bool isWide(QSize screen) { return screen.height() <= 0 || screen.width() >= screen.height(); }

QLabel* boldTitle(const QString& title, QWidget* parent, bool centred) {
  auto* l = new QLabel(title, parent);
  l->setFont(theme::font(theme::kTitleMedium, true));
  if (centred) l->setAlignment(Qt::AlignCenter);
  return l;
}

QFrame* box(const QString& title, QWidget* parent, QVBoxLayout** column, bool centred) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("kx965Box"));
  frame->setStyleSheet(QStringLiteral("QFrame#kx965Box{border:1px solid %1;border-radius:%2px;}")
                           .arg(kBoxBorder.name())
                           .arg(kBoxRadius));
  auto* col = new QVBoxLayout(frame);
  col->setContentsMargins(kPartSpacing, kPartSpacing, kPartSpacing, kPartSpacing);
  col->setSpacing(kPartSpacing);
  if (!title.isEmpty()) col->addWidget(boldTitle(title, frame, centred));
  if (column) *column = col;
  return frame;
}

QWidget* divider(Qt::Orientation orientation, QWidget* parent) {
  return dividerLine(orientation, kDivider, parent);
}

QIcon glyphIcon(ushort glyph, const QColor& colour, int size) { return brelo::glyphIcon(glyph, colour, size); }

void shrinkable(QComboBox* combo, int characters) {
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(characters);
}

QString toggleStyle() {
  return QStringLiteral("QToolButton{border:1px solid %1;border-radius:6px;padding:4px 8px;}"
                        "QToolButton:checked{background:%2;color:%3;border-color:%2;}")
      .arg(kBoxBorder.name(), theme::kPrimary.name(), theme::kOnPrimary.name());
}

}  // namespace brelo::kx965::style
