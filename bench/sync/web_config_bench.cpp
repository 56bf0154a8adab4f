// Requests per second of the web configuration server's device list on
// loopback: 8 clients, each on its own keep-alive connection, while the
// server answers from this thread's event loop.
#include <atomic>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench_events.h"
#include "bench_http_client.h"
#include "common/debug_log.h"
#include "common/secret_store.h"
#include "data/device_data.h"
#include "feature/web_config/web_config_server.h"
#include "support/test_support.h"

namespace {

using brelo::DeviceData;
using brelo::DeviceItem;

constexpr int kClients = 8;
constexpr int kRequestsPerClient = 250;


void BM_WebConfigGet(benchmark::State& state) {
  brelo::test::TempAppDirs dirs;
  DeviceData::resetForTests();
  brelo::SecretStore::resetCache();
  brelo::test::run(DeviceData::initDatabase());
  QList<DeviceItem> devices;
  for (int i = 0; i < 20; ++i) {
    DeviceItem d;
    d.modelid = 519;
    d.kxId = "519";
    d.displayName = "HDMI AV switch";
    d.tag = QStringLiteral("Room %1").arg(i);
    d.ipaddr = QStringLiteral("10.0.0.%1").arg(i + 10);
    d.username = QString("admin");
    d.password = QString("secret");
    devices << d;
  }
  brelo::test::run(DeviceData::insertDevices(devices));
  auto& server = brelo::web_config::WebConfigServer::instance();
  server.resetForTests();
  server.setBindAddress(QHostAddress(QStringLiteral("127.0.0.1")));
  if (!brelo::test::run(server.start("ui", 0))) {
    state.SkipWithError("web configuration server did not start");
    return;
  }
  const quint16 port = quint16(*server.port());
  const QByteArray request = "GET /devices HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                             "\r\nCookie: brelo_webcfg=" + server.accessToken().toLatin1() + "\r\n\r\n";
  std::atomic<int> failures{0};
  for (auto _ : state) {
    std::atomic<int> done{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back([&] {
        if (!brelo::bench::sendRepeatedly(port, request, kRequestsPerClient)) ++failures;
        ++done;
      });
    brelo::bench::spinUntil([&] { return done.load() == kClients; });
    for (std::thread& t : clients) t.join();
  }
  if (failures.load() > 0) state.SkipWithError("a client saw a failed request");
  state.SetItemsProcessed(state.iterations() * kClients * kRequestsPerClient);
  server.resetForTests();
  DeviceData::resetForTests();
}
BENCHMARK(BM_WebConfigGet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
