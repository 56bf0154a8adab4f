#include "common/standard_device_page.h"

#include "common/async/start_detached.h"

namespace brelo {

StandardDevicePage::StandardDevicePage(DriverMaker makeDriver, QObject* parent)
    : QObject(parent), m_makeDriver(std::move(makeDriver)) {
  if (m_makeDriver) m_device = m_makeDriver();
}

StandardDevicePage::~StandardDevicePage() { dispose(); }

void StandardDevicePage::start(const DeviceRouteArgs& args) {
  m_started = true;
  DriverPtr fresh = m_makeDriver ? m_makeDriver() : nullptr;
  m_device = standardInitState(args, m_device, fresh, QPointer<PageContext>(&m_context));
  m_lifecycleConnection =
      connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, &StandardDevicePage::handleLifecycle);
}

void StandardDevicePage::handleLifecycle(AppLifecycleState state) {
  if (m_disposed) return;
  // Not awaited: the handler guards its own steps and catches driver errors.
  startDetached(standardDidChangeAppLifecycleState(state, m_device, QPointer<PageContext>(&m_context)),
                QStringLiteral("page lifecycle"));
}

void StandardDevicePage::dispose() {
  if (m_disposed) return;
  m_disposed = true;
  m_context.setMounted(false);
  if (!m_started) return;
  standardDispose(m_device);
  disconnect(m_lifecycleConnection);
}

}  // namespace brelo
