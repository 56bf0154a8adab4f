#include "feature/devices/kx579/main_page_controller.h"

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx579/device.h"

namespace brelo::kx579 {

const char* kebabMenuText(KebabMenu entry) {
  switch (entry) {
    case KebabMenu::manual: return "Product Manual";
    case KebabMenu::portInfo: return "Input/Output Setup";
    case KebabMenu::modeNameSetup: return "App Presets";
    case KebabMenu::saveMode: return "Save Preset";
    case KebabMenu::loadMode: return "Load Preset";
  }
  return "";
}

MainPageController::MainPageController(QObject* parent)
    : FamilyPageController("KX579", 0, parent), m_device(std::make_shared<Device>()) {}

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  followLifecycle(std::move(context));
  DeviceRouteArgs routed = args;
  if (routed.device && !std::dynamic_pointer_cast<Device>(routed.device)) routed.device = nullptr;
  const DriverPtr driver = standardInitState(routed, m_device, m_device, m_context);
  if (auto d = std::dynamic_pointer_cast<Device>(driver)) m_device = d;
}

DriverPtr MainPageController::driver() const { return m_device; }

QCoro::Task<void> MainPageController::runPortNames(FamilyResultStep open) {
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  const std::optional<Json> edited = co_await open();
  if (!edited || !self || !self->mounted()) co_return;
  // The editor has sent the names too; this write of the same names is not
  // waited for, the page only redraws.
  startDetached(device->remoteSetPortNames(device->ports(), m_context), QStringLiteral("KX579 port names"));
  device->refresh.increment();
  Q_EMIT redrawRequested();
}

QCoro::Task<void> MainPageController::runPresetNames(FamilyResultStep open) {
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  const std::optional<Json> names = co_await open();
  if (!names || !names->is_object() || !self || !self->mounted()) co_return;
  device->modes() = *names;
  // As with the port names: the editor's write, then this one, not waited for.
  startDetached(device->remoteSetPresetNames(*names, m_context), QStringLiteral("KX579 preset names"));
  Q_EMIT redrawRequested();
}

}  // namespace brelo::kx579
