// The composed MCP server behind its HTTP listener on loopback: one client's
// tools/list round trip, and requests per second with 8 parallel clients,
// while the server answers from this thread's event loop; and the bridge's
// in-process read of a generated 2,000-component layout.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench_events.h"
#include "bench_http_client.h"
#include "common/app_paths.h"
#include "data/device_data.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "layout_generator.h"
#include "common/json.h"
#include "common/debug_log.h"
#include "feature/devices/kx7/layout_kits/layout_kit_catalog_repository.h"
#include "feature/mcp/mcp_app_context.h"
#include "feature/mcp/mcp_compose.h"
#include "feature/mcp/mcp_http_transport.h"
#include "feature/mcp/mcp_kx7_bridge_app.h"
#include "feature/mcp/mcp_server.h"
#include "support/test_support.h"

namespace {

using namespace brelo;

class IdleAppContext final : public McpAppContext {
 public:
  QCoro::Task<Json> listPrefs() override { co_return Json::object(); }
  QCoro::Task<Json> syncReceiveStatus() override { co_return Json::object(); }
  QCoro::Task<Json> webConfigStatus() override { co_return Json::object(); }
};

struct Endpoint {
  IdleAppContext app;
  kx7::LayoutKitCatalogRepository kits;
  AppKx7McpBridge bridge{kits};
  std::unique_ptr<McpServer> server{buildMcpBreloServer(app, bridge)};
  McpHttpServer listener{0, QStringLiteral("127.0.0.1"), QStringLiteral("brelo"), QStringLiteral("bench")};
  quint16 port = 0;
  bool start() {
    if (!test::run(listener.start(server.get()))) return false;
    port = quint16(*listener.boundPort());
    return true;
  }
};

QByteArray post(quint16 port, const QByteArray& body) {
  return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nAuthorization: Basic " +
         QByteArray("brelo:bench").toBase64() + "\r\nContent-Type: application/json\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\n\r\n" + body;
}


// Clients on their own threads; this thread runs the event loop that answers.
bool runClients(quint16 port, const QByteArray& request, int clients, int perClient) {
  std::atomic<int> done{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&] {
      if (!brelo::bench::sendRepeatedly(port, request, perClient)) ++failures;
      ++done;
    });
  bench::spinUntil([&] { return done.load() == clients; });
  for (std::thread& t : threads) t.join();
  return failures.load() == 0;
}

void BM_McpToolsList(benchmark::State& state) {
  Endpoint e;
  if (!e.start()) {
    state.SkipWithError("MCP listener did not start");
    return;
  }
  const QByteArray request = post(e.port, R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
  constexpr int kRoundTrips = 200;
  bool ok = true;
  for (auto _ : state) ok = ok && runClients(e.port, request, 1, kRoundTrips);
  if (!ok) state.SkipWithError("a request failed");
  state.SetItemsProcessed(state.iterations() * kRoundTrips);
  // Time per round trip, not per batch.
  state.counters["us_per_round_trip"] =
      benchmark::Counter(double(state.iterations() * kRoundTrips), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
}
BENCHMARK(BM_McpToolsList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_McpParallel8(benchmark::State& state) {
  Endpoint e;
  if (!e.start()) {
    state.SkipWithError("MCP listener did not start");
    return;
  }
  const QByteArray request = post(e.port, R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_mcp_domains"}})");
  constexpr int kClients = 8;
  constexpr int kPerClient = 250;
  bool ok = true;
  for (auto _ : state) ok = ok && runClients(e.port, request, kClients, kPerClient);
  if (!ok) state.SkipWithError("a request failed");
  state.SetItemsProcessed(state.iterations() * kClients * kPerClient);
}
BENCHMARK(BM_McpParallel8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The in-process cost under any layout read a client can ask for: the
// bridge reads the stored text, builds the model and encodes it again.
void BM_McpCallGetLayout2000_Floor(benchmark::State& state) {
  LayoutStorage::resetForTests();
  DeviceData::resetForTests();
  DeviceItem d;
  d.id = 7;
  d.kxId = QStringLiteral("-2");
  d.ipaddr = QStringLiteral("127.0.0.1");
  d.layoutData = QString::fromStdString(bench::generateLayoutText());
  DeviceData::allDevices().push_back(d);
  kx7::LayoutKitCatalogRepository kits;
  AppKx7McpBridge bridge(kits);

  const QString first = test::run(bridge.getLayoutJson(QStringLiteral("7")));
  const Json parsed = Json::parse(first.toStdString(), nullptr, false);
  qsizetype components = 0;
  if (parsed.is_object() && parsed.contains("pages"))
    for (const Json& page : parsed["pages"]) components += qsizetype(page.value("components", Json::array()).size());
  if (components != 2000) {
    state.SkipWithError("the generated layout did not come back whole");
    return;
  }
  qsizetype bytes = 0;
  for (auto _ : state) {
    const QString text = test::run(bridge.getLayoutJson(QStringLiteral("7")));
    bytes = text.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["layout_chars"] = double(bytes);
  DeviceData::resetForTests();
  LayoutStorage::resetForTests();
}
BENCHMARK(BM_McpCallGetLayout2000_Floor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  brelo::DebugLog::setEcho(false);
  brelo::Assets::setRoot(brelo::test::checkoutAssets());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
