#include "feature/devices/local_model/sx_matrix_page_controller.h"

#include "common/debug_log.h"
#include "common/json.h"
#include "common/refresh_timer.h"

namespace brelo {

namespace sx_matrix_page_detail {

constexpr const char* kMainTimerTag = "main";

}  // namespace sx_matrix_page_detail
using namespace sx_matrix_page_detail;

SxMatrixPageController::SxMatrixPageController(DriverPtr fresh, Driver driver, int tabs, QObject* parent)
    : FamilyPageController("Sx matrix", tabs, parent), m_device(std::move(fresh)), m_driver(driver) {}

void SxMatrixPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  followLifecycle(std::move(context));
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
}

QCoro::Task<void> SxMatrixPageController::runPortNames(FamilyResultStep open) {
  QPointer<SxMatrixPageController> self(this);
  const DriverPtr device = m_device;
  const std::optional<Json> edited = co_await open();
  if (!edited || !self || !self->mounted()) co_return;
  // The editor has sent the names and kept them in the driver.
  device->refresh.increment();
  Q_EMIT redrawRequested();
}

QCoro::Task<void> SxMatrixPageController::runPresetNames(FamilyResultStep open) {
  QPointer<SxMatrixPageController> self(this);
  const DriverPtr device = m_device;
  const std::optional<Json> names = co_await open();
  if (!names || !names->is_object() || !self || !self->mounted()) co_return;
  // The editor has sent the names; the page shows them.
  device->modes() = *names;
  device->refresh.increment();
  Q_EMIT redrawRequested();
}

QCoro::Task<void> SxMatrixPageController::runDialog(FamilyDialogStep open) {
  const DriverPtr device = m_device;
  device->pauseTimer = true;
  try {
    co_await open();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("dialog error: ") + QString::fromUtf8(e.what()));
  }
  device->pauseTimer = false;
}

void SxMatrixPageController::disposeDriver() {
  // The page's own driver ends with the page, the demo's too.
  if (m_driver == Driver::own) m_device->cancelRefreshTimer();
  standardDispose(m_device);
}

}  // namespace brelo
