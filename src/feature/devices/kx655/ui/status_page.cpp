#include "feature/devices/kx655/ui/status_page.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/json.h"
#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/parser.h"
#include "feature/devices/kx655/port_filter.h"
#include "feature/devices/kx655/ui/widgets/modes_row.h"
#include "widgets/menu_button.h"
#include "widgets/switch/link_graphic.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx655 {

namespace status_page_detail {

struct FilterEntry {
  const char* text;
  const char* mode;
};
constexpr FilterEntry kFilterEntries[] = {{"All", filter_modes::kAll},
                                          {"Inputs", filter_modes::kInput},
                                          {"Outputs", filter_modes::kOutput},
                                          {"Management", filter_modes::kMgmt}};
constexpr int kBadgeHeight = 80;

QString filterModeOf(const Device& d) {
  const Json& options = d.settings().contains(keys::kOptions) ? d.settings()[keys::kOptions] : Json();
  const Json& mode = options.is_object() && options.contains(keys::kFilterMode) ? options[keys::kFilterMode] : Json();
  return mode.is_string() ? jsonString(mode) : QString::fromLatin1(filter_modes::kAll);
}

constexpr int kBadgeIconSize = 32;
constexpr int kFilterIconSize = 18;
constexpr int kArrowIconSize = 20;

// The role's word above its icon: an input icon in orange, a screen in blue,
// a network port in grey.
QWidget* roleBadge(const QString& role, QWidget* parent) {
  const bool in = role == QLatin1String(kinds::kInput);
  const bool out = role == QLatin1String(kinds::kOutput);
  const QColor colour = in ? theme::kWarning : out ? theme::kPrimary : theme::kGrey;
  auto* badge = new QWidget(parent);
  badge->setObjectName(QStringLiteral("kx655RoleBadge"));
  badge->setFixedSize(72, kBadgeHeight);
  auto* col = new QVBoxLayout(badge);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  auto* word = new QLabel(role, badge);
  word->setAlignment(Qt::AlignCenter);
  word->setFont(theme::font(theme::kLabelMedium, true));
  // A style sheet, as the application's sheet would override a palette.
  word->setStyleSheet(QStringLiteral("color:%1;").arg(colour.name()));
  col->addStretch(1);
  col->addWidget(word);
  col->addWidget(glyphIconLabel(in ? kIconInput : out ? kIconTv : kIconSettingsEthernet, colour, kBadgeIconSize, badge), 0,
                 Qt::AlignHCenter);
  col->addStretch(1);
  return badge;
}

}  // namespace status_page_detail
using namespace status_page_detail;

StatusPage::StatusPage(DevicePtr device, QWidget* parent) : TabPage(std::move(device), parent) {
  setObjectName(QStringLiteral("kx655StatusPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, 0);
  m_top = new QVBoxLayout;
  col->addLayout(m_top);
  auto* filterRow = new QHBoxLayout;
  filterRow->addStretch(1);
  m_filter = new QToolButton(this);
  m_filter->setObjectName(QStringLiteral("kx655StatusFilter"));
  m_filter->setPopupMode(QToolButton::InstantPopup);
  // The filter mode, then the filter icon after it.
  m_filter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_filter->setLayoutDirection(Qt::RightToLeft);
  m_filter->setIcon(glyphIcon(kIconFilterList, theme::kOnSurface, kFilterIconSize));
  m_filter->setIconSize(QSize(kFilterIconSize, kFilterIconSize));
  auto* menu = new QMenu(m_filter);
  for (const FilterEntry& e : kFilterEntries) {
    const QString mode = QString::fromLatin1(e.mode);
    menu->addAction(QString::fromLatin1(e.text), this, [this, mode] { chooseFilter(mode); });
  }
  m_filter->setMenu(menu);
  hideMenuIndicator(m_filter);
  filterRow->addWidget(m_filter);
  col->addLayout(filterRow);
  auto* rule = new QFrame(this);
  rule->setFixedHeight(2);
  rule->setStyleSheet(QStringLiteral("background:%1;").arg(theme::kGrey.name()));
  col->addWidget(rule);
  col->addWidget(scrollingColumn(this, &m_rows), 1);
  m_modes = new ModesRow(this->device(), this);
  col->addWidget(m_modes);
  begin();
}

void StatusPage::chooseFilter(const QString& mode) {
  device()->settings()[keys::kOptions][keys::kFilterMode] = mode.toStdString();
  device()->refresh.increment();
}

void StatusPage::redraw() {
  const DevicePtr d = device();
  if (m_graphic) {
    m_top->removeWidget(m_graphic);
    m_graphic->deleteLater();
  }
  m_graphic = new SwitchLinkGraphic(setLinkupGraphic(*d), d->ports(), 2, false, this);
  m_top->addWidget(m_graphic);
  const QString mode = filterModeOf(*d);
  m_filter->setText(mode);
  clearLayout(m_rows);
  m_names.clear();
  for (int i : filterDevice(mode, *d)) {
    const std::string key = std::to_string(i);
    const Json entry = d->ports().contains(key) ? d->ports()[key] : Json::object();
    const QString role = parsePortMode(entry.is_object() && entry.contains(keys::kModetype) ? entry[keys::kModetype] : Json());
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(roleBadge(role, row));
    auto* text = new QVBoxLayout;
    auto* name = new QLabel(d->getPortName(entry), row);
    QFont nameFont = theme::font(theme::kBodyLarge);
    nameFont.setWeight(QFont::Medium);
    name->setFont(nameFont);
    text->addWidget(name);
    // A double arrow pointing right for an input, left for any other role.
    auto* second = new QHBoxLayout;
    second->setSpacing(4);
    const bool input = role == QLatin1String(kinds::kInput);
    auto* arrow = glyphIconLabel(input ? kIconKeyboardDoubleArrowRight : kIconKeyboardDoubleArrowLeft, theme::kOnSurface,
                                 kArrowIconSize, row);
    arrow->setObjectName(QStringLiteral("kx655StatusArrow"));
    auto* connected = new QLabel(d->parseConnectedPorts(entry).join(QStringLiteral(", ")), row);
    connected->setFont(theme::font(theme::kBodyMedium));
    second->addWidget(arrow);
    second->addWidget(connected, 1);
    text->addLayout(second);
    line->addLayout(text, 1);
    m_rows->addWidget(row);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    m_rows->addWidget(divider);
    m_names << name;
  }
  m_rows->addStretch(1);
}

}  // namespace brelo::kx655
