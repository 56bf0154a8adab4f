// Remote hub figures: one key to 32 members through the send service and the
// warm shared pool (instant controllers, 4 in flight), beside the same 32
// sends awaited directly on the same controllers, 4 at a time.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "data/device_data.h"
#include "feature/devices/remotes/hub/remote_controller_pool.h"
#include "feature/devices/remotes/hub/remote_send_service.h"
#include "support/test_support.h"

namespace remote_hub_bench {

using namespace brelo;

class InstantController : public RemoteController {
 public:
  RemoteConnectionState connectionState() const override { return RemoteConnectionState::ready; }
  std::optional<QString> statusText() const override { return std::nullopt; }
  bool lastSendSkipped() const override { return false; }
  QCoro::Task<void> ensureReady() override { co_return; }
  QCoro::Task<void> send(RemoteKey) override {
    ++sends;
    co_return;
  }
  QCoro::Task<void> rePair() override { co_return; }
  QCoro::Task<void> dispose() override { co_return; }
  int sends = 0;
};

struct Fleet {
  QList<DeviceItem> members;
  QHash<int, std::shared_ptr<InstantController>> controllers;
  QList<DeviceItem> saved;

  Fleet() {
    saved = DeviceData::allDevices();
    QList<DeviceItem>& all = DeviceData::allDevices();
    for (int i = 0; i < 32; ++i) {
      DeviceItem d;
      d.id = 7000 + i;
      d.kxId = QStringLiteral("-10");
      d.tag = QStringLiteral("Roku %1").arg(i);
      d.ipaddr = QStringLiteral("127.0.105.%1").arg(i + 1);
      members << d;
      all << d;
      controllers.insert(d.id, std::make_shared<InstantController>());
    }
    RemoteControllerPool& pool = RemoteControllerPool::instance();
    pool.resetForTests();
    pool.idleReleaseDelay = std::chrono::hours(1);
    pool.setProbe([](DeviceItem) -> QCoro::Task<bool> { co_return true; });
    pool.setFactory([this](const DeviceItem& d) -> RemoteControllerPtr { return controllers.value(d.id); });
    // Warm: every member has its pooled controller.
    RemoteSendService service;
    test::run(service.sendToMembers(members, RemoteKey::select));
  }
  ~Fleet() {
    test::run(RemoteControllerPool::instance().disposeAll());
    RemoteControllerPool::instance().resetForTests();
    DeviceData::allDevices() = saved;
  }
};

void BM_HubSendAll32(benchmark::State& state) {
  Fleet fleet;
  RemoteSendService service;
  int sent = 0;
  for (auto _ : state) {
    const RemoteSendAggregateResult r = test::run(service.sendToMembers(fleet.members, RemoteKey::volUp));
    sent += r.sentCount();
  }
  if (sent != 32 * int(state.iterations())) state.SkipWithError("a send did not go out");
  state.SetItemsProcessed(state.iterations() * 32);
}

QCoro::Task<void> floorWorker(std::vector<InstantController*>* controllers, size_t* next) {
  while (*next < controllers->size()) {
    InstantController* c = (*controllers)[(*next)++];
    co_await c->send(RemoteKey::volUp);
  }
}

QCoro::Task<void> floorSendAll(std::vector<InstantController*>* controllers) {
  size_t next = 0;
  std::vector<QCoro::Task<void>> workers;
  for (int i = 0; i < 4; ++i) workers.push_back(floorWorker(controllers, &next));
  for (auto& w : workers) co_await w;
}

void BM_HubSendAll32_Floor(benchmark::State& state) {
  Fleet fleet;
  std::vector<InstantController*> controllers;
  for (const DeviceItem& d : fleet.members) controllers.push_back(fleet.controllers.value(d.id).get());
  for (auto _ : state) test::run(floorSendAll(&controllers));
  state.SetItemsProcessed(state.iterations() * 32);
}

BENCHMARK(BM_HubSendAll32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HubSendAll32_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace remote_hub_bench
