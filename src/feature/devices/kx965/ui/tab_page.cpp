#include "feature/devices/kx965/ui/tab_page.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include "feature/devices/kx965/device.h"
#include "feature/devices/kx965/ui/kx965_ui_style.h"

namespace brelo::kx965 {

TabPage::TabPage(DevicePtr device, bool listen, QWidget* parent)
    : HeldRedrawTab(parent), m_device(std::move(device)) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(style::kPartSpacing, style::kPartSpacing, style::kPartSpacing, style::kPartSpacing);
  col->setSpacing(style::kPartSpacing);
  m_body = col;
  if (listen) new RedrawOnRefresh(m_device, this, [this] { requestRedraw(); });
}

void TabPage::begin() {
  m_wide = style::isWide(window() ? window()->size() : size());
  build(m_wide);
  m_built = true;
  requestRedraw();
}

void TabPage::rebuild() {
  clearLayout(m_body);
  build(m_wide);
  requestRedraw();
}

void TabPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!m_built) return;
  const bool wide = style::isWide(window()->size());
  if (wide == m_wide) return;
  m_wide = wide;
  rebuild();
}

}  // namespace brelo::kx965
