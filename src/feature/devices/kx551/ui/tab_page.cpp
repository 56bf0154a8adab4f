#include "feature/devices/kx551/ui/tab_page.h"

#include <QVBoxLayout>

#include "common/refresh_timer.h"
#include "feature/devices/kx551/device.h"
#include "widgets/clear_layout.h"
#include "widgets/redraw_on_change.h"
#include "widgets/theme.h"

namespace brelo::kx551 {

TabPage::TabPage(DevicePtr device, const char* timerTag, QWidget* parent)
    : HeldRedrawTab(parent), m_actions(new TabActions(device, this)) {
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  m_column->setSpacing(theme::kSpacingSmall);
  // The tab's timer replaces the running one and ends with the tab.
  refreshTimer(QLatin1String(timerTag), device, &m_timerContext);
  redrawOnChange(device->refresh, this, [this] { requestRebuild(); });
}

void TabPage::redraw() {
  clearLayout(m_column);
  build(m_column);
}

}  // namespace brelo::kx551
