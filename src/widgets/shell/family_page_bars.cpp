#include "widgets/shell/family_page_bars.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/pending_refresh_indicator.h"
#include "widgets/theme.h"

namespace brelo {

namespace {
constexpr int kTabIconSize = 24;
constexpr int kMenuIconSize = 24;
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
    b->setText(QString::fromUtf8(tabs[size_t(i)].label));
    // The icon in the accent while its tab is shown.
    QIcon icon = glyphIcon(tabs[size_t(i)].glyph, theme::kOnSurface, kTabIconSize);
    icon.addPixmap(glyphIcon(tabs[size_t(i)].glyph, theme::kPrimary, kTabIconSize).pixmap(QSize(kTabIconSize, kTabIconSize)),
                   QIcon::Normal, QIcon::On);
    b->setIcon(icon);
    b->setIconSize(QSize(kTabIconSize, kTabIconSize));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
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
  m_menu->setIcon(glyphIcon(kIconMoreVert, theme::kOnSurface, kMenuIconSize));
  m_menu->setIconSize(QSize(kMenuIconSize, kMenuIconSize));
  m_menu->setToolTip(menuTip);
  m_menu->setAccessibleName(menuTip);
  m_menu->setAutoRaise(true);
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
