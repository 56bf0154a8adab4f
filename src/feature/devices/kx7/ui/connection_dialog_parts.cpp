#include "feature/devices/kx7/ui/connection_dialog_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/dialog_button_row.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::kx7::connection_dialog_parts {

namespace {

// The Material Icons glyph of each icon the two dialogs show.
ushort codePoint(Glyph glyph) {
  switch (glyph) {
    case Glyph::lockClosed:
      return kIconLock;
    case Glyph::lockOpen:
      return kIconLockOpen;
    case Glyph::add:
      return kIconAdd;
    case Glyph::close:
      return kIconClose;
    case Glyph::check:
      return kIconCheckCircle;
    case Glyph::refresh:
      return kIconRefresh;
    case Glyph::remove:
      return kIconDelete;
    case Glyph::logout:
      return kIconLogout;
    case Glyph::linkOff:
      return kIconLinkOff;
    case Glyph::http:
      return kIconHttp;
  }
  return kIconClose;
}

}  // namespace

QIcon icon(Glyph glyph, const QColor& colour, int size) { return glyphIcon(codePoint(glyph), colour, size); }

void setLeadingIcon(QAbstractButton* button, Glyph glyph) {
  constexpr int kTextButtonIcon = 16;
  theme::setButtonGlyph(button, codePoint(glyph), kTextButtonIcon);
  // The icon's gap is the text's; the narrower start keeps the connections
  // dialog's button row within its 500 pixels.
  button->setStyleSheet(button->styleSheet() + QStringLiteral(" QPushButton { padding-left: 8px; padding-right: 10px; }"));
}

QLabel* iconLabel(Glyph glyph, const QColor& colour, int size) {
  return glyphIconLabel(codePoint(glyph), colour, size, nullptr);
}

QLabel* chip(const QString& text, const QColor& colour) {
  auto* l = new QLabel(text);
  l->setFont(theme::font(theme::kLabelSmall, true));
  l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %1; border-radius: 8px;"
                                  " padding: 1px 6px; }")
                       .arg(colour.name(), theme::withOpacity(colour, 0.15).name(QColor::HexArgb)));
  return l;
}

QToolButton* iconButton(Glyph glyph, const QString& tooltip, int size) {
  auto* b = new QToolButton;
  b->setIcon(icon(glyph, theme::kOnSurface, size));
  b->setIconSize(QSize(size, size));
  b->setToolTip(tooltip);
  b->setAutoRaise(true);
  return b;
}

QHBoxLayout* titleRow(const QString& title, std::initializer_list<QWidget*> trailing) {
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(title);
  label->setFont(theme::font(theme::kTitleLarge, true));
  row->addWidget(label);
  row->addStretch();
  for (QWidget* w : trailing) row->addWidget(w);
  return row;
}

QPushButton* dangerButton(const QString& text, QWidget* parent, const QColor& colour) {
  auto* b = new QPushButton(text, parent);
  b->setFlat(true);
  b->setAutoDefault(false);
  // Only while enabled: the theme's disabled text colour stays in force.
  b->setStyleSheet(QStringLiteral("QPushButton:enabled { color: %1; }").arg(colour.name()));
  return b;
}

QDialog* askDanger(QWidget* parent, const QString& title, const QString& message, const QString& cancel,
                   const QString& confirm, std::function<void()> onConfirm) {
  auto* d = new QDialog(parent);
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setWindowTitle(title);
  d->setObjectName(QStringLiteral("dangerQuestion"));
  auto* root = new QVBoxLayout(d);
  root->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  auto* heading = new QLabel(title);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  root->addWidget(heading);
  auto* text = new QLabel(message);
  text->setWordWrap(true);
  root->addWidget(text);
  auto* no = new QPushButton(cancel);
  no->setFlat(true);
  no->setAutoDefault(false);
  QPushButton* yes = dangerButton(confirm, nullptr, theme::kRed);
  yes->setObjectName(QStringLiteral("confirmButton"));
  addDialogButtonRow(root, no, yes);
  QObject::connect(no, &QPushButton::clicked, d, &QDialog::reject);
  QObject::connect(yes, &QPushButton::clicked, d, [d, onConfirm = std::move(onConfirm)] {
    d->accept();
    if (onConfirm) onConfirm();
  });
  d->setWindowModality(Qt::WindowModal);
  d->resize(400, d->sizeHint().height());
  d->open();
  return d;
}

}  // namespace brelo::kx7::connection_dialog_parts
