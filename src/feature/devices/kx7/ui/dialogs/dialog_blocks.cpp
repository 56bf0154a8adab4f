#include "feature/devices/kx7/ui/dialogs/dialog_blocks.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::kx7::dialog_blocks {

namespace {

void setTextColour(QLabel* label, const QColor& colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

}  // namespace

QIcon glyphIcon(Glyph glyph, const QColor& colour, int size) {
  ushort codePoint = kIconAdd;
  switch (glyph) {
    case Glyph::dragHandle: codePoint = kIconDragHandle; break;
    case Glyph::duplicate: codePoint = kIconContentCopy; break;
    case Glyph::remove: codePoint = kIconRemoveCircleOutline; break;
    case Glyph::plus: codePoint = kIconAdd; break;
    case Glyph::aspectRatio: codePoint = kIconAspectRatio; break;
  }
  return brelo::glyphIcon(codePoint, colour, size);
}

QHBoxLayout* headerRow(const QString& title, const QString& backTooltip, QToolButton** back) {
  auto* row = new QHBoxLayout;
  row->setSpacing(theme::kSpacingSmall);
  auto* button = new QToolButton;
  button->setAutoRaise(true);
  button->setIcon(brelo::glyphIcon(kIconArrowBack, theme::colorScheme().onSurface, 24));
  button->setIconSize(QSize(24, 24));
  button->setToolTip(backTooltip);
  row->addWidget(button);
  auto* label = new QLabel(title);
  label->setFont(theme::font(theme::kTitleLarge, true));
  row->addWidget(label, 1);
  if (back) *back = button;
  return row;
}

QWidget* divider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFixedHeight(1);
  line->setStyleSheet(
      QStringLiteral("background: %1; border: none;").arg(theme::kFaintLine.name(QColor::HexArgb)));
  return line;
}

QLabel* heading(const QString& text) {
  auto* label = new QLabel(text);
  label->setFont(theme::font(theme::kTitleSmall, true));
  return label;
}

QLabel* hint(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setFont(theme::font(theme::kBodySmall));
  setTextColour(label, theme::kHintText);
  return label;
}

QWidget* switchRow(QCheckBox* toggle, const QString& title, const QString& subtitle, QLabel** titleLabel,
                   QLabel** subtitleLabel) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* t = new QLabel(title);
  t->setFont(theme::font(theme::kBodyLarge));
  texts->addWidget(t);
  QLabel* s = hint(subtitle);
  s->setVisible(!subtitle.isEmpty());
  texts->addWidget(s);
  h->addLayout(texts, 1);
  h->addWidget(toggle, 0, Qt::AlignVCenter);
  if (titleLabel) *titleLabel = t;
  if (subtitleLabel) *subtitleLabel = s;
  return row;
}

}  // namespace brelo::kx7::dialog_blocks
