#include "feature/devices/kx990/ui/tab_page.h"

#include <QVBoxLayout>

#include "feature/devices/kx990/device.h"
#include "widgets/theme.h"

namespace brelo::kx990 {

TabPage::TabPage(DevicePtr device, HandlerPtr handler, QWidget* parent)
    : HeldRedrawTab(parent), m_device(std::move(device)), m_handler(std::move(handler)) {
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall, theme::kSpacingSmall);
  m_column->setSpacing(theme::kSpacingSmall);
  connect(&m_device->refresh, &IntNotifier::changed, this, [this] { rebuildSoon(); });
}

void TabPage::redraw() {
  clearLayout(m_column);
  build(m_column);
}

}  // namespace brelo::kx990
