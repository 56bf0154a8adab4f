#include "feature/devices/kx325/ui/tab_page.h"

#include <QLayout>
#include <QPointer>
#include <QTimer>

#include "feature/devices/kx325/device.h"

namespace brelo::kx325 {

TabPage::TabPage(DevicePtr device, QWidget* parent) : QWidget(parent), m_device(std::move(device)) {
  connect(&m_device->refresh, &IntNotifier::changed, this, [this] { scheduleRedraw(); });
}

TabPage::~TabPage() { m_context.setMounted(false); }

void TabPage::scheduleRedraw() {
  if (m_pending) return;
  m_pending = true;
  QPointer<TabPage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->redrawNow();
  });
}

void TabPage::redrawNow() {
  m_pending = false;
  ++m_redraws;
  redraw();
  Q_EMIT redrawn();
}

void clearKx325Layout(QLayout* layout) {
  if (!layout) return;
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    if (QLayout* child = item->layout()) clearKx325Layout(child);
    delete item;
  }
}

}  // namespace brelo::kx325
