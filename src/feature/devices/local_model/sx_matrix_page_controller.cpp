#include "feature/devices/local_model/sx_matrix_page_controller.h"

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/refresh_timer.h"

namespace brelo {

namespace sx_matrix_page_detail {

constexpr const char* kMainTimerTag = "main";

}  // namespace sx_matrix_page_detail
using namespace sx_matrix_page_detail;

SxMatrixPageController::SxMatrixPageController(DriverPtr fresh, Driver driver, int tabs, QObject* parent)
    : QObject(parent), m_device(std::move(fresh)), m_driver(driver), m_tabs(tabs) {}

SxMatrixPageController::~SxMatrixPageController() { QObject::disconnect(m_lifecycle); }

void SxMatrixPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  m_context = std::move(context);
  if (m_driver == Driver::own) {
    // The page's own driver: only the record comes from the route.
    m_device->refresh.setValue(0);
    if (args.deviceItem) m_device->item = *args.deviceItem;
    refreshTimer(QLatin1String(kMainTimerTag), m_device, m_context);
    initDevice(*m_device);
    // The ports follow the status the record kept from the start, as after a poll.
    m_device->parsePorts(m_device->settings());
  } else {
    DeviceRouteArgs routed = args;
    // A driver of another class cannot serve this page.
    if (routed.device && routed.device->kindId() != m_device->kindId()) routed.device = nullptr;
    m_device = standardInitState(routed, m_device, m_device, m_context);
  }
  QPointer<SxMatrixPageController> self(this);
  m_lifecycle = connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [self](AppLifecycleState state) {
    if (self) startDetached(self->handleLifecycle(state), QStringLiteral("Sx matrix lifecycle"));
  });
}

void SxMatrixPageController::selectTab(int index) {
  if (index < 0 || index >= m_tabs) return;
  m_tab = index;
  Q_EMIT tabChanged(index);
}

QCoro::Task<void> SxMatrixPageController::runPortNames(std::function<QCoro::Task<std::optional<Json>>()> open) {
  QPointer<SxMatrixPageController> self(this);
  const DriverPtr device = m_device;
  const std::optional<Json> edited = co_await open();
  if (!edited || !self || !self->mounted()) co_return;
  // The editor has sent the names and kept them in the driver.
  device->refresh.increment();
  Q_EMIT redrawRequested();
}

QCoro::Task<void> SxMatrixPageController::runPresetNames(std::function<QCoro::Task<std::optional<Json>>()> open) {
  QPointer<SxMatrixPageController> self(this);
  const DriverPtr device = m_device;
  const std::optional<Json> names = co_await open();
  if (!names || !names->is_object() || !self || !self->mounted()) co_return;
  // The editor has sent the names; the page shows them.
  device->modes() = *names;
  device->refresh.increment();
  Q_EMIT redrawRequested();
}

QCoro::Task<void> SxMatrixPageController::runDialog(std::function<QCoro::Task<void>()> open) {
  const DriverPtr device = m_device;
  device->pauseTimer = true;
  try {
    co_await open();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("dialog error: ") + QString::fromUtf8(e.what()));
  }
  device->pauseTimer = false;
}

QCoro::Task<void> SxMatrixPageController::handleLifecycle(AppLifecycleState state) {
  QPointer<SxMatrixPageController> self(this);
  if (m_disposed) co_return;
  const DriverPtr device = m_device;
  const QPointer<PageContext> ctx = m_context;
  co_await standardDidChangeAppLifecycleState(state, device, ctx);
  if (self) Q_EMIT self->lifecycleHandled(state);
}

void SxMatrixPageController::dispose() {
  if (m_disposed) return;
  m_disposed = true;
  QObject::disconnect(m_lifecycle);
  // The page's own driver ends with the page, the demo's too.
  if (m_driver == Driver::own) m_device->cancelRefreshTimer();
  standardDispose(m_device);
}

}  // namespace brelo
