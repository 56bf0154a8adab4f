#include "feature/devices/web_shortcut/web_shortcut_page_controller.h"

#include "common/debug_log.h"
#include "feature/devices/web_shortcut/web_link.h"

namespace brelo::web_shortcut {

PageController::PageController(QObject* parent) : QObject(parent), m_device(std::make_shared<Device>()) {}

void PageController::start(const DeviceRouteArgs& args) {
  if (auto link = std::dynamic_pointer_cast<Device>(args.device)) m_device = link;
  if (args.deviceItem) m_device->item = *args.deviceItem;
  m_address = WebLinkData::webUrlStringFromDevice(m_device->item);
}

QString PageController::addressText() const { return m_address ? *m_address : QString::fromLatin1(kNoUrlText); }

QCoro::Task<bool> PageController::open() {
  m_opened = true;
  const DeviceItem record = m_device->item;
  try {
    const QPointer<PageContext> context(&m_context);
    const bool ok = co_await WebLinkLauncher::openDevice(context, record);
    co_return ok;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("web shortcut open error: %1").arg(QString::fromUtf8(e.what())));
  } catch (...) {
    debugLog(QStringLiteral("web shortcut open error: unknown error"));
  }
  co_return false;
}

QCoro::Task<bool> PageController::handleFirstFrame() {
  if (m_opened || !m_context.mounted()) co_return false;
  co_return co_await open();
}

QCoro::Task<bool> PageController::handleOpenPressed() { co_return co_await open(); }

void PageController::close() { m_context.setMounted(false); }

}  // namespace brelo::web_shortcut
