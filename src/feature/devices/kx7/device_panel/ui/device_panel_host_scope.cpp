#include "feature/devices/kx7/device_panel/ui/device_panel_host_scope.h"

#include "feature/devices/kx7/device_panel/device_panel_open.h"
#include "feature/devices/kx7/device_panel/ui/device_panel_overlay.h"

namespace brelo::kx7 {

DevicePanelHostScope::DevicePanelHostScope(DevicePanelHost* host, QWidget* parent) : QWidget(parent), m_host(host) {
  setObjectName(QStringLiteral("devicePanelHostScope"));
  if (host) connect(host, &DevicePanelHost::changed, this, &DevicePanelHostScope::hostChanged);
}

void DevicePanelHostScope::setContent(QWidget* content) {
  if (m_content == content) return;
  if (m_content) m_content->deleteLater();
  m_content = content;
  if (content) {
    content->setParent(this);
    content->show();
  }
  place();
}

void DevicePanelHostScope::setOverlay(DevicePanelOverlay* overlay) {
  m_overlay = overlay;
  if (overlay) overlay->setParent(this);
  place();
}

DevicePanelHost* DevicePanelHostScope::maybeOf(const QWidget* context) {
  for (const QWidget* w = context; w; w = w->parentWidget())
    if (auto* scope = qobject_cast<const DevicePanelHostScope*>(w)) return scope->host();
  return nullptr;
}

void DevicePanelHostScope::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void DevicePanelHostScope::place() {
  if (m_content) m_content->setGeometry(rect());
  if (m_overlay) {
    m_overlay->setGeometry(rect());
    m_overlay->raise();
  }
}

QCoro::Task<bool> openLayoutDevicePanel(QWidget* context, qint64 targetDeviceId) {
  QPointer<QWidget> ctx(context);
  QPointer<DevicePanelHost> host(DevicePanelHostScope::maybeOf(context));
  auto mounted = [ctx] { return ctx && ctx->isVisible(); };
  co_return co_await openLayoutDevicePanelOn(host, targetDeviceId, mounted);
}

std::function<QCoro::Task<bool>(qint64)> devicePanelOpener(QWidget* context) {
  QPointer<QWidget> ctx(context);
  return [ctx](qint64 id) { return openLayoutDevicePanel(ctx.data(), id); };
}

}  // namespace brelo::kx7
