#include "feature/devices/kx778/main_page_controller.h"

#include "common/async/start_detached.h"
#include "feature/devices/kx778/device.h"

namespace brelo::kx778 {

MainPageController::MainPageController(QObject* parent) : QObject(parent), m_device(std::make_shared<Device>()) {}

MainPageController::~MainPageController() { QObject::disconnect(m_lifecycle); }

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  m_context = std::move(context);
  // The route's driver only when it is one of this model.
  DeviceRouteArgs routed = args;
  if (routed.device && !std::dynamic_pointer_cast<Device>(routed.device)) routed.device = nullptr;
  const DriverPtr driver = standardInitState(routed, m_device, m_device, m_context);
  if (auto d = std::dynamic_pointer_cast<Device>(driver)) m_device = d;
  QPointer<MainPageController> self(this);
  m_lifecycle = connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [self](AppLifecycleState state) {
    if (self) startDetached(self->handleLifecycle(state), QStringLiteral("KX778 lifecycle"));
  });
}

void MainPageController::selectTab(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kTabTexts))) return;
  m_tab = index;
  Q_EMIT tabChanged(index);
}

QCoro::Task<void> MainPageController::handleLifecycle(AppLifecycleState state) {
  QPointer<MainPageController> self(this);
  if (m_disposed) co_return;
  co_await standardDidChangeAppLifecycleState(state, m_device, m_context);
  if (self) Q_EMIT lifecycleHandled(state);
}

void MainPageController::dispose() {
  if (m_disposed) return;
  m_disposed = true;
  QObject::disconnect(m_lifecycle);
  standardDispose(m_device);
}

}  // namespace brelo::kx778
