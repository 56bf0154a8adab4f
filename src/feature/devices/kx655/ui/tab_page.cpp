#include "feature/devices/kx655/ui/tab_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/ui/widgets/modes_row.h"
#include "widgets/switch/routing_tabs.h"
#include "widgets/theme.h"
#include "widgets/switch/routing_tabs.h"

namespace brelo::kx655 {

TabPage::TabPage(DevicePtr device, QWidget* parent) : DriverTabPage(std::move(device), parent) {}

RouteAllPage::RouteAllPage(DevicePtr device, const char* title, const QString& menuName, QWidget* parent)
    : TabPage(std::move(device), parent) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, 0);
  auto* header = new QHBoxLayout;
  auto* heading = new QLabel(QString::fromLatin1(title), this);
  heading->setFont(theme::font(theme::kTitleLarge));
  header->addWidget(heading, 1);
  // The right half holds the drop-down, which shows only the select-all
  // icon, at the half's end where a drop-down's arrow stands.
  m_routeAll = multi_switch::selectAllDropdown(this, menuName);
  auto* right = new QHBoxLayout;
  right->addStretch(1);
  right->addWidget(m_routeAll);
  header->addLayout(right, 1);
  col->addLayout(header);
  col->addWidget(scrollingColumn(this, &m_rows), 1);
  m_modes = new ModesRow(this->device(), this);
  col->addWidget(m_modes);
}

QWidget* scrollingColumn(QWidget* parent, QVBoxLayout** rows) { return multi_switch::scrollingColumn(parent, rows, -1); }

}  // namespace brelo::kx655
