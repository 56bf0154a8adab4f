#include "feature/devices/kx579/main_page_controller.h"

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx579/device.h"

namespace brelo::kx579 {

const char* kebabMenuText(KebabMenu entry) { return appPresetsFamilyMenuText(entry); }

MainPageController::MainPageController(QObject* parent) : FamilyDriverController("KX579", 0, parent) {}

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
