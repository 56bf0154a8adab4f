#include "widgets/shell/family_page_bars.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "widgets/icon_font.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/theme.h"

namespace brelo {

namespace {
constexpr const char* kMenuGlyph = "\u22EE";  // vertical ellipsis
constexpr int kTabIcon = 24;

// A code point of the icon font (its private use area), not a character.
bool isIconFontGlyph(const QString& glyph) {
  return glyph.size() == 1 && glyph.at(0).unicode() >= 0xE000 && glyph.at(0).unicode() <= 0xF8FF;
}
}  // namespace

FamilyTabBar::FamilyTabBar(const QString& prefix, std::span<const FamilyTabSpec> tabs, QWidget* parent)
    : QWidget(parent) {
  setObjectName(prefix + QStringLiteral("TabBar"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, theme::kPrimaryContainer);
  setPalette(p);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 2, 0, 2);
  for (int i = 0; i < int(tabs.size()); ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(prefix + QStringLiteral("Tab%1").arg(i));
    const QString glyph = QString::fromUtf8(tabs[size_t(i)].glyph);
    const QString label = QString::fromUtf8(tabs[size_t(i)].label);
    if (isIconFontGlyph(glyph)) {
      // An icon of the icon font over the label, in the accent while shown.
      const ushort code = glyph.at(0).unicode();
      QIcon icon = glyphIcon(code, theme::kOnSurface, kTabIcon);
      icon.addPixmap(glyphIcon(code, theme::kPrimary, kTabIcon).pixmap(QSize(kTabIcon, kTabIcon)), QIcon::Normal, QIcon::On);
      b->setIcon(icon);
      b->setIconSize(QSize(kTabIcon, kTabIcon));
      b->setText(label);
      b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    } else {
      b->setText(glyph + QLatin1Char('\n') + label);
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFont(theme::font(theme::kLabelMedium));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(b, &QToolButton::clicked, this, [this, i] { Q_EMIT tabClicked(i); });
    row->addWidget(b);
    m_buttons << b;
  }
}

void FamilyTabBar::sync(int current, int visible) {
  for (int i = 0; i < m_buttons.size(); ++i) {
    m_buttons[i]->setVisible(visible < 0 || i < visible);
    m_buttons[i]->setChecked(i == current);
  }
}

FamilyTopBarActions::FamilyTopBarActions(const QString& prefix, const QString& menuTip, QWidget* parent, Menu menu)
    : QWidget(parent) {
  m_row = new QHBoxLayout(this);
  m_row->setContentsMargins(0, 0, 0, 0);
  if (menu == Menu::none) {
    m_menu = nullptr;
    return;
  }
  m_menu = new QToolButton(this);
  m_menu->setObjectName(prefix + QStringLiteral("Menu"));
  m_menu->setText(QString::fromUtf8(kMenuGlyph));
  m_menu->setToolTip(menuTip);
  m_menu->setAutoRaise(true);
  m_menu->setFont(theme::font(theme::kTitleLarge));
  m_menu->setMinimumSize(40, 40);
  // The application's style sheet styles tool buttons, so the colour goes in one too.
  m_menu->setStyleSheet(QStringLiteral("QToolButton{color:%1;border:none;background:transparent;}")
                            .arg(theme::kOnSurface.name(QColor::HexArgb)));
  m_row->addWidget(m_menu);
  connect(m_menu, &QToolButton::clicked, this, &FamilyTopBarActions::menuClicked);
}

void FamilyTopBarActions::addAction(QWidget* action) {
  action->setParent(this);
  if (m_menu) m_row->insertWidget(m_row->indexOf(m_menu), action);
  else m_row->addWidget(action);
}

void FamilyTopBarActions::addActionAfterMenu(QWidget* action) {
  action->setParent(this);
  m_row->addWidget(action);
}

PendingRefreshIndicator* FamilyTopBarActions::showIndicator(DeviceDriver* device) {
  auto* indicator = new PendingRefreshIndicator(device, this);
  m_row->insertWidget(0, indicator);
  return indicator;
}

void FamilyTopBarActions::popup(QMenu* menu) const {
  if (!m_menu) return;
  menu->popup(m_menu->mapToGlobal(QPoint(0, m_menu->height())));
}

}  // namespace brelo
