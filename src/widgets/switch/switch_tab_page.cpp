#include "widgets/switch/switch_tab_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "common/device_driver.h"
#include "widgets/redraw_on_change.h"

namespace brelo::multi_switch {

void redrawOnRefresh(const std::shared_ptr<DeviceDriver>& driver, QObject* owner, std::function<void()> redraw) {
  if (driver) redrawOnChange(driver->refresh, owner, std::move(redraw));
}

SwitchTabPage::SwitchTabPage(std::shared_ptr<DeviceDriver> driver, QWidget* parent) : QWidget(parent), m_driver(std::move(driver)) {
  redrawOnRefresh(m_driver, this, [this] { runRedraw(); });
}

bool SwitchTabPage::wideWindow() const {
  const QSize size = window()->size();
  return size.height() > 0 && size.width() > size.height();
}

void SwitchTabPage::begin() { runRedraw(); }

void SwitchTabPage::runRedraw() {
  redraw();
  ++m_redraws;
  Q_EMIT redrawn();
}

QWidget* scrollingColumn(QWidget* parent, QVBoxLayout** rows, int spacing) {
  auto* area = new QScrollArea(parent);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(area);
  *rows = new QVBoxLayout(inner);
  (*rows)->setContentsMargins(0, 0, 0, 0);
  if (spacing >= 0) (*rows)->setSpacing(spacing);
  area->setWidget(inner);
  return area;
}

}  // namespace brelo::multi_switch
