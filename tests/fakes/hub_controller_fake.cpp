#include "fakes/hub_controller_fake.h"

#include "common/async/precise_timer.h"

namespace brelo::test {

int HubFakeController::alive = 0;

HubFakeController::HubFakeController(int id, HubControllerScript script) : deviceId(id), m_script(std::move(script)) {
  ++alive;
}

HubFakeController::~HubFakeController() { --alive; }

QCoro::Task<void> HubFakeController::ensureReady() {
  if (disposed) usedAfterDispose = true;
  ++readies;
  m_state = RemoteConnectionState::connecting;
  if (std::shared_ptr<AsyncLatch> hold = m_script.holdReady; hold && !hold->isOpen()) co_await hold->wait();
  // This frame outlives a timed-out wait: it must find the object alive.
  m_state = RemoteConnectionState::ready;
}

QCoro::Task<void> HubFakeController::send(RemoteKey key) {
  if (disposed) usedAfterDispose = true;
  if (m_script.sendDelay.count() > 0) co_await preciseSleep(m_script.sendDelay);
  if (std::shared_ptr<AsyncLatch> hold = m_script.holdSend; hold && !hold->isOpen()) co_await hold->wait();
  if (m_script.sendError) throw *m_script.sendError;
  sentKeys << key;
}

QCoro::Task<void> HubFakeController::dispose() {
  disposed = true;
  if (m_script.disposeThrows) throw RemoteError::state(QStringLiteral("dispose failed"));
  co_return;
}

RemoteControllerFactory HubControllerFleet::factory() {
  return [this](const DeviceItem& record) -> RemoteControllerPtr {
    auto* c = new HubFakeController(record.id, m_scripts.value(record.id));
    made << QPointer<HubFakeController>(c);
    builds[record.id] += 1;
    return RemoteControllerPtr(c, [](RemoteController* p) { p->deleteLater(); });
  };
}

RemoteReachabilityProbe HubControllerFleet::probe() {
  return [this](DeviceItem record) -> QCoro::Task<bool> {
    ++probes;
    const bool up = !offline.contains(record.id) && !record.ipaddr.trimmed().isEmpty();
    co_return up;
  };
}

void HubControllerFleet::install() {
  RemoteControllerPool::instance().setFactory(factory());
  RemoteControllerPool::instance().setProbe(probe());
  m_installed = true;
}

HubControllerFleet::~HubControllerFleet() {
  if (m_installed) RemoteControllerPool::instance().resetForTests();
}

int HubControllerFleet::madeFor(int deviceId) const { return builds.value(deviceId, 0); }

HubFakeController* HubControllerFleet::last(int deviceId) const {
  for (auto it = made.crbegin(); it != made.crend(); ++it)
    if (*it && (*it)->deviceId == deviceId) return it->data();
  return nullptr;
}

}  // namespace brelo::test
