#include "feature/devices/kx799/main_page_controller.h"

#include "common/async/start_detached.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx799/device.h"

namespace brelo::kx799 {

MainPageController::MainPageController(QObject* parent)
    : QObject(parent),
      recordSaver([](DeviceItem record) -> QCoro::Task<bool> { co_return co_await DeviceData::updateDevice(record.id, record); }),
      m_device(std::make_shared<Device>()) {}

MainPageController::~MainPageController() { QObject::disconnect(m_lifecycle); }

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  m_context = std::move(context);
  if (auto routed = std::dynamic_pointer_cast<Device>(args.device)) m_device = routed;
  if (args.deviceItem) m_device->item = *args.deviceItem;
  // The saved ports, presets and settings (with the transport) come back.
  initDevice(*m_device);
  refreshTimer(QLatin1String(kMainPollTag), m_device, m_context, refreshPeriod);
  QPointer<MainPageController> self(this);
  m_lifecycle = connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [self](AppLifecycleState state) {
    if (self) startDetached(self->handleLifecycle(state), QStringLiteral("KX799 lifecycle"));
  });
}

void MainPageController::selectTab(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kTabTexts))) return;
  m_tab = index;
  Q_EMIT tabChanged(index);
}

QCoro::Task<void> MainPageController::handleLifecycle(AppLifecycleState state) {
  if (m_disposed) co_return;
  co_await standardDidChangeAppLifecycleState(state, m_device, m_context);
}

void MainPageController::dispose() {
  if (m_disposed) return;
  m_disposed = true;
  m_device->cancelRefreshTimer();
  m_device->item.portnamelist = jsonEncode(m_device->ports());
  m_device->item.modenamelist = jsonEncode(m_device->modes());
  // The settings carry "cliTransport", so the chosen transport travels too.
  m_device->item.savemodelist = jsonEncode(m_device->settings());
  QObject::disconnect(m_lifecycle);
  if (m_device->isDemo() || !recordSaver) return;
  auto store = [](std::function<QCoro::Task<bool>(DeviceItem)> saver, DeviceItem record) -> QCoro::Task<void> {
    co_await saver(record);
  };
  startDetached(store(recordSaver, m_device->item), QStringLiteral("KX799 store record"));
}

}  // namespace brelo::kx799
