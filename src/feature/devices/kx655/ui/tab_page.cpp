#include "feature/devices/kx655/ui/tab_page.h"

#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "feature/devices/kx655/device.h"
#include "widgets/redraw_on_change.h"

namespace brelo::kx655 {

void redrawOnRefresh(const DevicePtr& device, QObject* owner, std::function<void()> redraw) {
  if (device) redrawOnChange(device->refresh, owner, std::move(redraw));
}

TabPage::TabPage(DevicePtr device, QWidget* parent) : QWidget(parent), m_device(std::move(device)) {
  redrawOnRefresh(m_device, this, [this] { runRedraw(); });
}

void TabPage::begin() { runRedraw(); }

void TabPage::runRedraw() {
  redraw();
  ++m_redraws;
  Q_EMIT redrawn();
}

QWidget* scrollingColumn(QWidget* parent, QVBoxLayout** rows) {
  auto* area = new QScrollArea(parent);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(area);
  *rows = new QVBoxLayout(inner);
  (*rows)->setContentsMargins(0, 0, 0, 0);
  area->setWidget(inner);
  return area;
}

}  // namespace brelo::kx655
