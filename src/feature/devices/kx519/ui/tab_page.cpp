#include "feature/devices/kx519/ui/tab_page.h"

#include <QLayout>
#include <QPointer>
#include <QTimer>

#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/main_page_controller.h"

namespace brelo::kx519 {

RedrawOnRefresh::RedrawOnRefresh(const DevicePtr& device, QObject* owner, std::function<void()> redraw)
    : QObject(owner), m_redraw(std::move(redraw)) {
  if (!device) return;
  connect(&device->refresh, &IntNotifier::changed, this, [this] {
    if (m_pending) return;
    m_pending = true;
    QPointer<RedrawOnRefresh> self(this);
    QTimer::singleShot(0, this, [self] {
      if (!self) return;
      self->m_pending = false;
      self->m_redraw();
    });
  });
}

TabPage::TabPage(DevicePtr device, QWidget* parent) : QWidget(parent), m_device(std::move(device)) {
  new RedrawOnRefresh(m_device, this, [this] { runRedraw(); });
}

void TabPage::begin(const char* tag, std::chrono::milliseconds period) {
  startPageTimer(m_device, tag, &m_context, period);
  runRedraw();
}

void TabPage::runRedraw() {
  redraw();
  ++m_redraws;
  Q_EMIT redrawn();
}

void clearLayout(QLayout* layout) {
  if (!layout) return;
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Out of the tree at once, so a redraw never finds the old rows.
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    if (QLayout* inner = item->layout()) clearLayout(inner);
    delete item;
  }
}

}  // namespace brelo::kx519
