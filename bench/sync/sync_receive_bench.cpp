// Receiving a 1,000-device list: posted over loopback to the receive server,
// confirmed by a stand-in user and applied, against the bare work of parsing
// the same body and applying it with one applySyncedDevices. The same at
// 10,000 devices: ten times the list should cost at most about ten times as much.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QCoroTask>

#include "common/app_paths.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/app_settings/local_sync_controller.h"
#include "services/sync_service.h"

namespace {

using namespace brelo;

constexpr int kPort = 18381;

template <typename T>
T await(QCoro::Task<T>&& t) {
  return QCoro::waitFor(std::move(t));
}
void await(QCoro::Task<void>&& t) { QCoro::waitFor(std::move(t)); }

Json devices(int count) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) {
    DeviceItem d;
    d.id = i;
    d.modelid = 1;
    d.kxId = "519";
    d.kxIdAlt = "";
    d.displayName = "HDMI-port AV network switch";
    d.tag = QStringLiteral("Device %1").arg(i);
    d.ipaddr = QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1);
    d.username = QStringLiteral("admin");
    d.password = QStringLiteral("secret-%1").arg(i);
    d.portnamelist = R"({"inputs":{"1":{"name":"In1","position":"1","out":["1"]}}})";
    d.data = R"({"installer":{"userLock":false,"userLockPassword":"","lockedFunctions":{}}})";
    d.listorder = i;
    list.push_back(d.toMap());
  }
  return list;
}

// A store of its own under a temporary root.
struct Store {
  QTemporaryDir dir;
  Store() {
    AppPaths::overrideRoot(dir.path());
    DeviceData::resetForTests();
    await(DeviceData::initDatabase());
    await(AppData::set("listorder_densified_v1", "true"));
  }
  ~Store() {
    DeviceData::resetForTests();
    AppPaths::overrideRoot(QString());
  }
};

void syncReceive(benchmark::State& state, int count, int port) {
  Store store;
  const Json list = devices(count);
  LocalSyncEnvironment env = LocalSyncEnvironment::standard();
  env.resolve = [] { return LocalSyncNetworkInfo{QStringLiteral("127.0.0.1"), {QStringLiteral("127.0.0.1")}}; };
  env.scan = [](std::chrono::milliseconds) -> QCoro::Task<QList<SyncRecipient>> { co_return {}; };
  env.scanPeriod = std::chrono::hours(1);
  env.startServer = [](int port, SyncPayloadHandler h, QString owner) {
    SyncReceiveServerOptions o;
    o.bindAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    return startSyncReceiveServer(port, std::move(h), owner, o);
  };
  env.startResponder = [](QString, int) { return true; };
  env.message = [](QString) {};
  LocalSyncController receiver(env);
  // The stand-in user accepts every sync at once.
  QObject::connect(&receiver, &LocalSyncController::incomingSyncRequested, &receiver,
                   [&](const IncomingSyncRequest&) { receiver.answerIncoming(true); });
  receiver.portText = QString::number(port);
  receiver.start();
  await(receiver.toggleReceiving());
  if (!receiver.receiving) {
    state.SkipWithError("receive server did not start");
    return;
  }
  for (auto _ : state) {
    await(sendConfigTo(QStringLiteral("127.0.0.1"), port, list, SyncPayloadFormat::modern,
                       SyncReceiveOperation::replaceAll));
  }
  if (DeviceData::allDevices().size() != count) state.SkipWithError("the list was not applied");
  receiver.dispose();
}

void syncReceiveFloor(benchmark::State& state, int count) {
  Store store;
  const QByteArray body = syncRequestBody(devices(count), SyncPayloadFormat::modern, SyncReceiveOperation::replaceAll);
  for (auto _ : state) {
    const SyncRequestPayload p =
        SyncRequestPayload::fromUnknownJson(jsonParseStrict(std::string_view(body.constData(), size_t(body.size()))));
    const SyncApplyResult r = await(DeviceData::applySyncedDevices(p.devicesArray(), p.operation));
    benchmark::DoNotOptimize(r.inserted);
  }
  if (DeviceData::allDevices().size() != count) state.SkipWithError("the list was not applied");
}

void BM_SyncReceive1000(benchmark::State& state) { syncReceive(state, 1000, kPort); }
// Thirty sends a repetition: each one crosses three threads, whose turns
// wander on a shared machine.
BENCHMARK(BM_SyncReceive1000)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_SyncReceive1000_Floor(benchmark::State& state) { syncReceiveFloor(state, 1000); }
BENCHMARK(BM_SyncReceive1000_Floor)->Unit(benchmark::kMillisecond)->Iterations(30);

// A port of its own: the smaller run's server has only just let go of its own.
void BM_SyncReceive10000(benchmark::State& state) { syncReceive(state, 10000, kPort + 1); }
BENCHMARK(BM_SyncReceive10000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SyncReceive10000_Floor(benchmark::State& state) { syncReceiveFloor(state, 10000); }
BENCHMARK(BM_SyncReceive10000_Floor)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
