#include "feature/devices/kx519/ui/status_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/json.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/main_page_controller.h"
#include "feature/devices/kx519/ui/inputs_page.h"
#include "feature/devices/kx519/ui/kx519_ui_style.h"
#include "feature/devices/kx519/ui/widgets/modes_row.h"
#include "widgets/icon_font.h"
#include "widgets/menu_button.h"
#include "widgets/switch/link_graphic.h"
#include "widgets/theme.h"

namespace brelo::kx519 {

namespace status_page_icons {
constexpr int kFilterIconSize = 18;
constexpr int kArrowIconSize = 20;
}  // namespace status_page_icons
using namespace status_page_icons;

StatusPopupMenu::StatusPopupMenu(DevicePtr device, QWidget* parent) : QWidget(parent), m_device(std::move(device)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  m_button = new QToolButton(this);
  m_button->setObjectName(QStringLiteral("kx519StatusFilter"));
  // The stored value, then the filter icon after it.
  m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_button->setLayoutDirection(Qt::RightToLeft);
  m_button->setIcon(glyphIcon(style::kFilterGlyph, theme::kOnSurface, kFilterIconSize));
  m_button->setIconSize(QSize(kFilterIconSize, kFilterIconSize));
  m_button->setPopupMode(QToolButton::InstantPopup);
  m_button->setAutoRaise(true);
  m_button->setFont(theme::font(theme::kLabelLarge));
  m_menu = new QMenu(m_button);
  for (const FilterChoice& choice : filterChoices()) {
    QAction* a = m_menu->addAction(choice.label);
    const QString value = choice.value;
    connect(a, &QAction::triggered, this, [this, value] { setFilter(*m_device, value); });
  }
  m_button->setMenu(m_menu);
  hideMenuIndicator(m_button);
  row->addWidget(m_button);
  redraw();
}

void StatusPopupMenu::redraw() {
  const Json& options = m_device->settings()[keys::kOptions];
  const QString value = options.is_object() && options.contains(keys::kFilterMode) && options[keys::kFilterMode].is_string()
                            ? QString::fromStdString(options[keys::kFilterMode].get<std::string>())
                            : QLatin1String(kFilterAll);
  m_button->setText(value);
}

StatusPage::StatusPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent) : TabPage(std::move(device), parent) {
  setObjectName(QStringLiteral("kx519StatusPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, 0);
  m_top = new QVBoxLayout;
  col->addLayout(m_top);
  m_filter = new StatusPopupMenu(this->device(), this);
  col->addWidget(m_filter, 0, Qt::AlignRight);
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  col->addWidget(rule);
  col->addWidget(scrollingColumn(this, &m_rows), 1);
  // Outside the scrolling column, so it stays in sight however long the list.
  m_modes = new ModesRow(this->device(), this);
  col->addWidget(m_modes);
  begin(kTimerStatus, period);
}

void StatusPage::redraw() {
  const DevicePtr d = device();
  // The panel is made again only when a link changed, so it keeps its scroll.
  const QList<bool> links = d->setLinkupGraphic();
  if (!m_graphic || links != m_links) {
    if (m_graphic) {
      m_top->removeWidget(m_graphic);
      m_graphic->hide();
      m_graphic->deleteLater();
    }
    m_graphic = new SwitchLinkGraphic(links, d->ports(), 2, false, this);
    m_top->addWidget(m_graphic);
    m_links = links;
  }
  m_filter->redraw();
  clearLayout(m_rows);
  m_titles.clear();
  m_lines.clear();
  for (const StatusRow& r : statusRows(*d)) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("kx519StatusRow%1").arg(r.port));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->addWidget(style::roleBadge(r.role, row, false));
    auto* block = new QVBoxLayout;
    block->setSpacing(0);
    auto* title = new QLabel(r.title, row);
    title->setFont(theme::font(theme::kBodyLarge));
    // The double arrow points right from an input to what it feeds, left
    // into an output from what feeds it.
    auto* second = new QHBoxLayout;
    second->setSpacing(4);
    auto* arrow = glyphIconLabel(r.pointsRight ? style::kArrowRight : style::kArrowLeft, theme::kOnSurface, kArrowIconSize, row);
    arrow->setObjectName(QStringLiteral("kx519StatusArrow"));
    arrow->setProperty("pointsRight", r.pointsRight);
    auto* routes = new QLabel(r.connected, row);
    routes->setFont(theme::font(theme::kBodySmall));
    second->addWidget(arrow);
    second->addWidget(routes, 1);
    block->addWidget(title);
    block->addLayout(second);
    line->addLayout(block, 1);
    m_rows->addWidget(row);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    m_rows->addWidget(divider);
    m_titles << r.title;
    m_lines << r.connected;
  }
  m_rows->addStretch(1);
}

}  // namespace brelo::kx519
