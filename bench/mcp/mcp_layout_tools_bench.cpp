// The kx7 layout tools end to end over loopback HTTP against the in-process
// floors they build on: a whole-layout read of the generated 2,000-component
// layout, and a 512-component batch add into it, commit included.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench_events.h"
#include "bench_http_client.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/layout_kits/layout_kit_catalog_repository.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/mcp/mcp_app_context.h"
#include "feature/mcp/mcp_compose.h"
#include "feature/mcp/mcp_http_transport.h"
#include "feature/mcp/mcp_kx7_bridge_app.h"
#include "feature/mcp/mcp_server.h"
#include "layout_generator.h"
#include "support/test_support.h"

namespace brelo::bench {
namespace layout_tools_bench {

class LayoutToolsBenchApp final : public McpAppContext {
 public:
  QCoro::Task<Json> listPrefs() override { co_return Json::object(); }
  QCoro::Task<Json> syncReceiveStatus() override { co_return Json::object(); }
  QCoro::Task<Json> webConfigStatus() override { co_return Json::object(); }
};

// Device 7, a control panel on loopback, holding the generated layout; the
// record store keeps writes in memory (the saved text lands on the record).
struct LayoutToolsBenchDevice {
  std::string layoutText = generateLayoutText();
  Json layout = Json::parse(layoutText);

  LayoutToolsBenchDevice() {
    LayoutStorage::resetForTests();
    DeviceData::resetForTests();
    LayoutStorage::setRecordWriter([](int, DeviceItem&) -> QCoro::Task<bool> { co_return true; });
    DeviceItem d;
    d.id = 7;
    d.kxId = QStringLiteral("-2");
    d.displayName = QStringLiteral("Bench panel");
    d.ipaddr = QStringLiteral("127.0.0.1");
    DeviceData::allDevices().push_back(d);
    restore();
  }
  ~LayoutToolsBenchDevice() {
    test::run(LayoutStorage::flushAll());
    LayoutStorage::setRecordWriter(nullptr);
    DeviceData::resetForTests();
    LayoutStorage::resetForTests();
  }
  void restore() { DeviceData::allDevices().front().layoutData = QString::fromStdString(layoutText); }
  qsizetype storedComponents() const {
    const Json stored = Json::parse(DeviceData::allDevices().front().layoutData.toStdString(), nullptr, false);
    qsizetype n = 0;
    if (stored.is_object())
      for (const Json& page : stored.value("pages", Json::array())) n += qsizetype(page.value("components", Json::array()).size());
    return n;
  }
};

struct LayoutToolsBenchEndpoint {
  LayoutToolsBenchApp app;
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

QByteArray layoutToolsBenchPost(quint16 port, const std::string& body) {
  const QByteArray payload = QByteArray::fromStdString(body);
  return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nAuthorization: Basic " +
         QByteArray("brelo:bench").toBase64() + "\r\nContent-Type: application/json\r\nContent-Length: " +
         QByteArray::number(payload.size()) + "\r\n\r\n" + payload;
}

std::string layoutToolsBenchCall(const char* tool, const Json& arguments) {
  const Json request = {{"jsonrpc", "2.0"},
                        {"id", 1},
                        {"method", "tools/call"},
                        {"params", {{"name", tool}, {"arguments", arguments}}}};
  return request.dump();
}

// One round trip from a client thread while this thread's loop answers.
bool layoutToolsBenchRoundTrip(quint16 port, const QByteArray& request) {
  std::atomic<bool> done{false};
  bool ok = false;
  std::thread client([&] {
    ok = sendRepeatedly(port, request, 1);
    done = true;
  });
  spinUntil([&] { return done.load(); });
  client.join();
  return ok;
}

// 512 buttons spread over the generated layout's pages, in a free strip.
Json layoutToolsBenchEntries(const Json& layout) {
  const Json& pages = layout["pages"];
  Json entries = Json::array();
  for (int i = 0; i < 512; ++i) {
    const Json& page = pages[std::size_t(i) % pages.size()];
    Json component = {{"id", "bench-add-" + std::to_string(i)},
                      {"type", "button"},
                      {"x", double((i % 16) * 110)},
                      {"y", 900.0 + double((i / 16) % 4) * 40},
                      {"width", 100.0},
                      {"height", 36.0},
                      {"text", "Add " + std::to_string(i)}};
    entries.push_back(Json{{"page_id", page["id"]}, {"component", std::move(component)}});
  }
  return entries;
}

void BM_McpCallGetLayout2000(benchmark::State& state) {
  LayoutToolsBenchDevice device;
  LayoutToolsBenchEndpoint e;
  if (!e.start()) {
    state.SkipWithError("MCP listener did not start");
    return;
  }
  const QByteArray request = layoutToolsBenchPost(
      e.port, layoutToolsBenchCall("kx7_get_layout", {{"device_id", "7"}, {"response_format", "detailed"}}));
  bool ok = layoutToolsBenchRoundTrip(e.port, request);
  for (auto _ : state) ok = ok && layoutToolsBenchRoundTrip(e.port, request);
  if (!ok) state.SkipWithError("a request failed");
}
BENCHMARK(BM_McpCallGetLayout2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same read when the stored text changed since the last one (an editor
// saved in between): nothing decoded earlier can be reused.
void BM_McpCallGetLayout2000_Changed(benchmark::State& state) {
  LayoutToolsBenchDevice device;
  LayoutToolsBenchEndpoint e;
  if (!e.start()) {
    state.SkipWithError("MCP listener did not start");
    return;
  }
  const QByteArray request = layoutToolsBenchPost(
      e.port, layoutToolsBenchCall("kx7_get_layout", {{"device_id", "7"}, {"response_format", "detailed"}}));
  bool ok = true;
  qint64 edit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Json changed = device.layout;
    changed["name"] = "Bench " + std::to_string(++edit);
    DeviceData::allDevices().front().layoutData = QString::fromStdString(changed.dump());
    state.ResumeTiming();
    ok = ok && layoutToolsBenchRoundTrip(e.port, request);
  }
  if (!ok) state.SkipWithError("a request failed");
}
BENCHMARK(BM_McpCallGetLayout2000_Changed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_McpBatchAdd512(benchmark::State& state) {
  LayoutToolsBenchDevice device;
  LayoutToolsBenchEndpoint e;
  if (!e.start()) {
    state.SkipWithError("MCP listener did not start");
    return;
  }
  const QByteArray request = layoutToolsBenchPost(
      e.port, layoutToolsBenchCall("kx7_batch_add_components",
                                   {{"device_id", "7"}, {"components", layoutToolsBenchEntries(device.layout)}}));
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    device.restore();
    state.ResumeTiming();
    ok = ok && layoutToolsBenchRoundTrip(e.port, request);
  }
  // The last batch must have landed whole.
  if (!ok || device.storedComponents() != 2512) state.SkipWithError("the batch did not land");
}
BENCHMARK(BM_McpBatchAdd512)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bare work under a batch add: the bridge reads the layout, the same
// component records go onto their pages, and the bridge writes it once.
void BM_McpBatchAdd512_Floor(benchmark::State& state) {
  LayoutToolsBenchDevice device;
  kx7::LayoutKitCatalogRepository kits;
  AppKx7McpBridge bridge(kits);
  const Json entries = layoutToolsBenchEntries(device.layout);
  for (auto _ : state) {
    state.PauseTiming();
    device.restore();
    state.ResumeTiming();
    const QString text = test::run(bridge.getLayoutJson(QStringLiteral("7")));
    Json layout = Json::parse(text.toStdString());
    for (const Json& entry : entries) {
      for (Json& page : layout["pages"])
        if (page["id"] == entry["page_id"]) {
          page["components"].push_back(entry["component"]);
          break;
        }
    }
    const QString note = test::run(bridge.saveLayoutJson(QStringLiteral("7"), jsonEncode(layout)));
    benchmark::DoNotOptimize(note);
  }
  if (device.storedComponents() != 2512) state.SkipWithError("the batch did not land");
}
BENCHMARK(BM_McpBatchAdd512_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace layout_tools_bench
}  // namespace brelo::bench
