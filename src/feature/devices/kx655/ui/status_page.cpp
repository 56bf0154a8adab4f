#include "feature/devices/kx655/ui/status_page.h"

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
const QColor kMgmtGrey{0x9E, 0x9E, 0x9E};

QString filterModeOf(const Device& d) {
  const Json& options = d.settings().contains(keys::kOptions) ? d.settings()[keys::kOptions] : Json();
  const Json& mode = options.is_object() && options.contains(keys::kFilterMode) ? options[keys::kFilterMode] : Json();
  return mode.is_string() ? jsonString(mode) : QString::fromLatin1(filter_modes::kAll);
}

QWidget* roleBadge(const QString& role, QWidget* parent) {
  const bool in = role == QLatin1String(kinds::kInput);
  const bool out = role == QLatin1String(kinds::kOutput);
  const QColor colour = in ? theme::kWarning : out ? theme::kPrimary : kMgmtGrey;
  auto* badge = new QLabel(role + QLatin1Char('\n') + (in ? QStringLiteral("\u21E5") : out ? QStringLiteral("\u25AD") : QStringLiteral("\u2637")), parent);
  badge->setAlignment(Qt::AlignCenter);
  badge->setFixedSize(72, kBadgeHeight);
  badge->setFont(theme::font(theme::kLabelMedium, true));
  QPalette p = badge->palette();
  p.setColor(QPalette::WindowText, colour);
  badge->setPalette(p);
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
  rule->setStyleSheet(QStringLiteral("background:#9E9E9E;"));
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
  m_filter->setText(mode + QStringLiteral(" \u25BD"));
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
    name->setFont(theme::font(theme::kBodyLarge, true));
    text->addWidget(name);
    const QString arrow = role == QLatin1String(kinds::kInput) ? QStringLiteral("\u21D2 ") : QStringLiteral("\u21D0 ");
    auto* connected = new QLabel(arrow + d->parseConnectedPorts(entry).join(QStringLiteral(", ")), row);
    connected->setFont(theme::font(theme::kBodyMedium));
    text->addWidget(connected);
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
