#include "feature/devices/kx965/ui/tab_page.h"

#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "feature/devices/kx965/device.h"
#include "feature/devices/kx965/ui/kx965_ui_style.h"

namespace brelo::kx965 {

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

TabPage::TabPage(DevicePtr device, bool listen, QWidget* parent)
    : QWidget(parent), m_device(std::move(device)), m_held(this, [this] {
        redraw();
        ++m_redraws;
        Q_EMIT redrawn();
      }) {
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

void TabPage::requestRedraw() { m_held.request(); }

}  // namespace brelo::kx965
