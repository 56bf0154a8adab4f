#include "feature/devices/kx551/ui/tab_page.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "common/refresh_timer.h"
#include "feature/devices/kx551/device.h"
#include "widgets/clear_layout.h"
#include "widgets/redraw_on_change.h"
#include "widgets/theme.h"

namespace brelo::kx551 {

TabPage::TabPage(DevicePtr device, const char* timerTag, QWidget* parent)
    : QWidget(parent), m_actions(new TabActions(device, this)) {
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacingSmall);
  m_column->setSpacing(theme::kSpacingSmall);
  // The tab's timer replaces the running one and ends with the tab.
  refreshTimer(QLatin1String(timerTag), device, &m_timerContext);
  redrawOnChange(device->refresh, this, [this] { requestRebuild(); });
}

bool TabPage::popupOpenInside() const {
  for (QWidget* w = QApplication::activePopupWidget(); w; w = w->parentWidget())
    if (w == this) return true;
  return false;
}

void TabPage::requestRebuild() {
  // A poll must not close a drop-down the user has open.
  if (popupOpenInside()) {
    if (m_held) return;
    m_held = true;
    QPointer<TabPage> self(this);
    preciseSingleShot(std::chrono::milliseconds(kHeldRetryMs), this, [self] {
      if (!self) return;
      self->m_held = false;
      self->requestRebuild();
    });
    return;
  }
  clearLayout(m_column);
  build(m_column);
  ++m_redraws;
  Q_EMIT redrawn();
}

}  // namespace brelo::kx551
