// The layout review over the composed MCP server on loopback HTTP, against
// the design analyzer alone on the same generated 2,000-component layout.
#include <atomic>
#include <memory>
#include <thread>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMetaObject>

#include "bench_http_client.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/design/design_targets.h"
#include "feature/devices/kx7/design/layout_design_analyzer.h"
#include "feature/devices/kx7/layout_kits/layout_kit_catalog_repository.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/mcp/mcp_app_context.h"
#include "feature/mcp/mcp_compose.h"
#include "feature/mcp/mcp_http_transport.h"
#include "feature/mcp/mcp_kx7_bridge_app.h"
#include "feature/mcp/mcp_server.h"
#include "layout_generator.h"
#include "support/test_support.h"

namespace brelo::bench::mcp_review_bench {

class ReviewIdleContext final : public McpAppContext {
 public:
  QCoro::Task<Json> listPrefs() override { co_return Json::object(); }
  QCoro::Task<Json> syncReceiveStatus() override { co_return Json::object(); }
  QCoro::Task<Json> webConfigStatus() override { co_return Json::object(); }
};

// Device 7 holds the generated layout, as a record in the device list.
void storeGeneratedLayout() {
  LayoutStorage::resetForTests();
  DeviceData::resetForTests();
  DeviceItem d;
  d.id = 7;
  d.kxId = QStringLiteral("-2");
  d.ipaddr = QStringLiteral("127.0.0.1");
  d.layoutData = QString::fromStdString(generateLayoutText());
  DeviceData::allDevices().push_back(d);
}

void dropGeneratedLayout() {
  DeviceData::resetForTests();
  LayoutStorage::resetForTests();
}

struct ReviewEndpoint {
  ReviewIdleContext app;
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

QByteArray reviewPost(quint16 port, const QByteArray& body) {
  return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nAuthorization: Basic " +
         QByteArray("brelo:bench").toBase64() + "\r\nContent-Type: application/json\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The review is an extended tool: a client reaches it through the meta tool.
const Json kReviewCall = Json{{"jsonrpc", "2.0"},
                              {"id", 1},
                              {"method", "tools/call"},
                              {"params",
                               {{"name", "mcp_invoke_readonly_tool"},
                                {"arguments",
                                 {{"name", "kx7_review_layout"},
                                  {"arguments", {{"device_id", "7"}, {"target_id", "pc_1080"}}}}}}}};

void BM_McpReviewLayout2000(benchmark::State& state) {
  storeGeneratedLayout();
  {
    ReviewEndpoint e;
    if (!e.start()) {
      state.SkipWithError("MCP listener did not start");
      dropGeneratedLayout();
      return;
    }
    // One call in process first: the answer must be a review, not an error.
    const McpToolResult first = test::run(e.server->callTool(
        QStringLiteral("kx7_review_layout"), Json{{"device_id", "7"}, {"target_id", "pc_1080"}}));
    if (first.isError || !first.structuredContent || !first.structuredContent->contains("observationCount")) {
      state.SkipWithError("the review did not answer");
      dropGeneratedLayout();
      return;
    }
    const QByteArray request = reviewPost(e.port, QByteArray::fromStdString(kReviewCall.dump()));
    std::atomic<bool> ok{true};
    for (auto _ : state) {
      std::atomic<bool> done{false};
      std::thread client([&] {
        if (!sendRepeatedly(e.port, request, 1)) ok = false;
        done = true;
        // Wake the loop below, which sleeps until an event comes.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
      });
      // Sleeping, not spinning: on two cores a spinning loop would take
      // turns from the listener's thread and the client.
      while (!done.load()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      client.join();
    }
    if (!ok) state.SkipWithError("a request failed");
    state.counters["observations"] = double((*first.structuredContent)["observationCount"].get<int>());
  }
  dropGeneratedLayout();
}
// Two seconds a repetition: a review crosses the listener's thread and the
// client's, whose turns wander on a shared machine.
BENCHMARK(BM_McpReviewLayout2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The analyzer alone over the layout exactly as the tool reads it.
void BM_McpReviewLayout2000_Floor(benchmark::State& state) {
  storeGeneratedLayout();
  {
    kx7::LayoutKitCatalogRepository kits;
    AppKx7McpBridge bridge(kits);
    const Json layout = Json::parse(test::run(bridge.getLayoutJson(QStringLiteral("7"))).toStdString());
    kx7::DesignReviewOptions options;
    options.target = *kx7::designTargetById(QStringLiteral("pc_1080"));
    qsizetype observations = 0;
    for (auto _ : state) {
      const auto found = kx7::LayoutDesignAnalyzer::analyze(layout, std::nullopt, options);
      observations = found.size();
      benchmark::DoNotOptimize(observations);
    }
    state.counters["observations"] = double(observations);
  }
  dropGeneratedLayout();
}
BENCHMARK(BM_McpReviewLayout2000_Floor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace brelo::bench::mcp_review_bench
