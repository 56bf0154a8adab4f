#include "feature/devices/kx965/main_page_controller.h"

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx965/device.h"

namespace brelo::kx965 {

MainPageController::MainPageController(QObject* parent)
    : QObject(parent),
      recordSaver([](DeviceItem record) -> QCoro::Task<bool> { co_return co_await DeviceData::updateDevice(record.id, record); }),
      m_device(std::make_shared<Device>()) {}

MainPageController::~MainPageController() { QObject::disconnect(m_lifecycle); }

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  m_context = std::move(context);
  // Every opening works on a driver of its own; only the record is taken.
  if (args.deviceItem) m_device->item = *args.deviceItem;
  refreshTimer(QLatin1String(kMainPollTag), m_device, m_context, refreshPeriod);
  m_device->init();
  QPointer<MainPageController> self(this);
  m_lifecycle = connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [self](AppLifecycleState state) {
    if (self) startDetached(self->handleLifecycle(state), QStringLiteral("KX965 lifecycle"));
  });
}

void MainPageController::selectTab(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kTabTexts))) return;
  m_tab = index;
  Q_EMIT tabChanged(index);
}

QCoro::Task<void> MainPageController::handleLifecycle(AppLifecycleState state) {
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  if (state == AppLifecycleState::resumed && !m_disposed) {
    try {
      co_await device->login(device->item);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("KX965: login on resume: ") + QString::fromUtf8(e.what()));
    }
    if (!self || m_disposed) co_return;
    if (isMounted(m_context)) refreshTimer(QLatin1String(kMainPollTag), device, m_context, refreshPeriod);
  }
  if (self) Q_EMIT lifecycleHandled(state);
}

void MainPageController::dispose() {
  if (m_disposed) return;
  m_disposed = true;
  QObject::disconnect(m_lifecycle);
  m_device->cancelRefreshTimer();
  // The status map travels in `portnamelist`; `savemodelist` stays as it was.
  m_device->item.portnamelist = jsonEncode(m_device->settings());
  m_device->item.modenamelist = jsonEncode(m_device->modes());
  if (m_device->isDemo() || !recordSaver) return;
  auto store = [](std::function<QCoro::Task<bool>(DeviceItem)> saver, DeviceItem record) -> QCoro::Task<void> {
    co_await saver(record);
  };
  startDetached(store(recordSaver, m_device->item), QStringLiteral("KX965 store record"));
}

}  // namespace brelo::kx965
