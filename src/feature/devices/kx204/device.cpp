#include "feature/devices/kx204/device.h"

#include "common/json.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"

namespace brelo::kx204 {

Device::Device() = default;

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["setup"] = lockableGroup("setup", {"editSources", "Add / Edit Sources", "decoderChannel", "Decoder Channel", "managePresets", "Presets", "clearDisplay", "Clear Display", "checkStatus", "Check Status"});
  return map;
}

bool Device::isDemoIp(const QString& ip) { return ip == QLatin1String(kDemoIp); }

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = std::move(record);
  resetController();
  co_return ConnResult::success;
}

std::unique_ptr<Vi794EndpointController> Device::newController() {
  if (isDemoIp(item.ipaddr))
    return std::make_unique<Vi794EndpointController>(item, false, std::make_shared<FakeVi794EndpointTransport>(), timing);
  std::shared_ptr<Vi794EndpointTransport> transport = transportFactory ? transportFactory() : nullptr;
  return std::make_unique<Vi794EndpointController>(item, true, std::move(transport), timing);
}

void Device::resetController() { m_controller = newController(); }

Vi794EndpointController& Device::controller() {
  if (!m_controller) resetController();
  return *m_controller;
}

DesiredScene Device::desired() { return controller().desired(); }
std::optional<LastAppliedScene> Device::lastApplied() { return controller().lastApplied(); }
QList<Vi794Source> Device::sources() { return controller().sources(); }

QCoro::Task<Vi794OpsResult> Device::apply(bool forceRebind) {
  const Vi794OpsResult r = co_await controller().apply(forceRebind);
  refresh.increment();
  co_return r;
}

QCoro::Task<Vi794OpsResult> Device::clear() {
  const Vi794OpsResult r = co_await controller().clear();
  refresh.increment();
  co_return r;
}

QCoro::Task<bool> Device::discardDesiredToLastApplied() {
  controller().discardDesiredToLastApplied();
  const bool ok = co_await Vi794ScenePersistence::persist(item);
  refresh.increment();
  co_return ok;
}

QCoro::Task<bool> Device::setDesiredFromPreset(Vi794ScenePreset preset) {
  controller().setDesiredFromPreset(preset);
  const bool ok = co_await Vi794ScenePersistence::persist(item);
  refresh.increment();
  co_return ok;
}

QCoro::Task<bool> Device::assignSlot(int index, std::optional<QString> sourceId) {
  controller().assignSlot(index, std::move(sourceId));
  const bool ok = co_await Vi794ScenePersistence::persist(item);
  refresh.increment();
  co_return ok;
}

QCoro::Task<bool> Device::saveSources(QList<Vi794Source> list) {
  controller().setSourceLibrary(list);
  const bool ok = co_await Vi794ScenePersistence::persist(item);
  refresh.increment();
  co_return ok;
}

QCoro::Task<bool> Device::setDecoderChannel(QString channel) {
  Vi794ScenePersistence::setDecoderChannel(item, channel);
  const bool ok = co_await Vi794ScenePersistence::persist(item);
  refresh.increment();
  co_return ok;
}

QCoro::Task<bool> Device::upsertPreset(Vi794ScenePreset preset) {
  const bool ok = co_await Vi794ScenePersistence::upsertPreset(item, std::move(preset));
  refresh.increment();
  co_return ok;
}

QCoro::Task<bool> Device::deletePreset(QString id) {
  const bool ok = co_await Vi794ScenePersistence::deletePreset(item, std::move(id));
  refresh.increment();
  co_return ok;
}

}  // namespace brelo::kx204
