#include "feature/devices/kx519/ui/kx519_ui_style.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/kx519/constants.h"
#include "widgets/icon_font.h"

namespace brelo::kx519::style {

QToolButton* iconButton(const char* glyph, const QColor& colour, const QString& tip, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(QString::fromUtf8(glyph));
  b->setToolTip(tip);
  b->setAutoRaise(true);
  b->setFont(theme::font(theme::kTitleLarge));
  // The application's style sheet styles tool buttons, so the colour goes
  // in one too; a disabled button looks disabled whatever its colour.
  b->setStyleSheet(QStringLiteral("QToolButton{color:%1;border:none;background:transparent;}"
                                  "QToolButton:disabled{color:%2;}")
                       .arg(colour.name(QColor::HexArgb), theme::withOpacity(theme::kOnSurface, 0.3).name(QColor::HexArgb)));
  return b;
}

QToolButton* glyphButton(ushort glyph, const QColor& colour, const QString& tip, QWidget* parent) {
  constexpr int kSize = 22;
  auto* b = new QToolButton(parent);
  QIcon icon;
  icon.addPixmap(glyphIcon(glyph, colour, kSize).pixmap(kSize, kSize), QIcon::Normal);
  icon.addPixmap(glyphIcon(glyph, theme::withOpacity(theme::kOnSurface, 0.3), kSize).pixmap(kSize, kSize), QIcon::Disabled);
  b->setIcon(icon);
  b->setIconSize(QSize(kSize, kSize));
  b->setToolTip(tip);
  b->setAccessibleName(tip);
  b->setAutoRaise(true);
  b->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
  return b;
}

QIcon screenIcon() {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter painter(&pm);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kOutputColour, 2));
  painter.drawRoundedRect(QRectF(3, 4, 18, 12), 2, 2);
  painter.drawLine(QPointF(8, 20), QPointF(16, 20));
  return QIcon(pm);
}

QColor roleColour(const QString& role) {
  if (role == QLatin1String(roles::kInput)) return kInputColour;
  if (role == QLatin1String(roles::kOutput)) return kOutputColour;
  return kMgmtColour;
}

QWidget* roleBadge(const QString& role, QWidget* parent, bool mgmtGrey) {
  auto* w = new QWidget(parent);
  w->setObjectName(QStringLiteral("kx519RoleBadge"));
  w->setProperty("role", role);
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  const char* glyph = role == QLatin1String(roles::kInput)    ? kInputGlyph
                      : role == QLatin1String(roles::kOutput) ? kScreenGlyph
                                                              : kEthernetGlyph;
  auto* word = new QLabel(role, w);
  word->setFont(theme::font(theme::kLabelSmall));
  word->setAlignment(Qt::AlignCenter);
  auto* icon = new QLabel(QString::fromUtf8(glyph), w);
  icon->setFont(theme::font(theme::kTitleMedium));
  icon->setAlignment(Qt::AlignCenter);
  const bool mgmt = role != QLatin1String(roles::kInput) && role != QLatin1String(roles::kOutput);
  if (!mgmt || mgmtGrey) {
    for (QLabel* l : {word, icon}) {
      QPalette p = l->palette();
      p.setColor(QPalette::WindowText, roleColour(role));
      l->setPalette(p);
    }
  }
  col->addWidget(word);
  col->addWidget(icon);
  w->setFixedWidth(56);
  return w;
}

}  // namespace brelo::kx519::style
