#include "feature/devices/kx519/ui/kx519_ui_style.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/kx519/constants.h"
#include "widgets/icon_font.h"

namespace brelo::kx519::style {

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

QIcon screenIcon() { return glyphIcon(kScreenGlyph, kOutputColour, kRoleIconSize); }

ushort roleGlyph(const QString& role) {
  if (role == QLatin1String(roles::kInput)) return kInputGlyph;
  if (role == QLatin1String(roles::kOutput)) return kScreenGlyph;
  return kEthernetGlyph;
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
  auto* word = new QLabel(role, w);
  word->setFont(theme::font(theme::kLabelSmall));
  word->setAlignment(Qt::AlignCenter);
  const bool mgmt = role != QLatin1String(roles::kInput) && role != QLatin1String(roles::kOutput);
  const QColor colour = !mgmt || mgmtGrey ? roleColour(role) : theme::kOnSurface;
  // A style sheet, as the application's sheet would override a palette.
  word->setStyleSheet(QStringLiteral("color:%1;").arg(colour.name()));
  auto* icon = glyphIconLabel(roleGlyph(role), colour, kRoleIconSize, w);
  icon->setObjectName(QStringLiteral("kx519RoleIcon"));
  col->addWidget(word);
  col->addWidget(icon, 0, Qt::AlignHCenter);
  w->setFixedWidth(56);
  return w;
}

}  // namespace brelo::kx519::style
