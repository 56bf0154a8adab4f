// Scene hub figures: a forced re-open with a canvas change of a 3x3 and a 6x6
// scene over a 50-source library through the demo transport without pacing
// (record read, plan, 37 or 145 packets built and framed, last applied
// written), beside the record read and written with the bare parser and the
// same packets prebuilt and framed with the bare codec. "per_window" is the time over the
// windows the scene opens.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/json.h"
#include "feature/devices/kx204/vi794_endpoint_controller.h"
#include "feature/devices/kx204/vi794_mvtp_packets.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "services/mvtp/mvtp_codec.h"
#include "support/test_support.h"

namespace scene_hub_bench {

using namespace brelo;
using P = Vi794ScenePersistence;

// The demo recorder, framing each packet as the wire would.
class FramingDemoTransport : public FakeVi794EndpointTransport {
 public:
  QCoro::Task<Vi794SendOutcome> sendMvtp(Json body, QString host, int port, bool listenForEcho,
                                         std::chrono::milliseconds echoWindow) override {
    bytes += MvtpCodec::encode(body).size();
    ++packets;
    Vi794SendOutcome out = co_await FakeVi794EndpointTransport::sendMvtp(std::move(body), std::move(host), port,
                                                                         listenForEcho, echoWindow);
    co_return out;
  }
  qsizetype bytes = 0;
  int packets = 0;
};

QList<Vi794Source> library() {
  QList<Vi794Source> out;
  for (int i = 1; i <= 50; ++i) {
    Vi794Source s;
    s.id = QStringLiteral("tx_%1").arg(i);
    s.label = QStringLiteral("Encoder %1").arg(i);
    s.kind = Vi794SourceKind::tx;
    s.encoderChannel = QStringLiteral("02-00-00-00-00-%1-00-01").arg(i, 2, 16, QLatin1Char('0'));
    s.encoderIp = QStringLiteral("10.0.1.%1").arg(i);
    out << s;
  }
  return out;
}

// The panes of an n x n scene: the 3x3 from the catalogue, larger grids as
// free-form cells (kept in the record with the scene).
DesiredScene gridScene(int n, Vi794Canvas canvas) {
  SlotMap panes;
  for (int i = 1; i <= n * n; ++i) panes.set(i, QStringLiteral("tx_%1").arg(n == 3 ? i * 5 : i));
  if (n == 3) return DesiredScene{QStringLiteral("grid_3x3"), panes, canvas, std::nullopt};
  QList<LayoutCell> cells;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) cells << LayoutCell{r * n + c + 1, FracRect{double(c) / n, double(r) / n, 1.0 / n, 1.0 / n}};
  return DesiredScene{QStringLiteral("custom"), panes, canvas, cells};
}

// A record showing an n x n scene on 1080p whose desired scene is the same on 4K.
QString prepareData(int n) {
  DeviceItem item;
  item.ipaddr = QStringLiteral("10.0.0.2");
  P::setDecoderChannel(item, QStringLiteral("aa-bb-cc-dd-ee-ff-00-00"));
  P::setSources(item, library());
  P::setDesired(item, gridScene(n, Vi794Canvas::p1080));
  Vi794ControllerTiming t;
  t.pacing = std::chrono::milliseconds(0);
  Vi794EndpointController c(item, false, std::make_shared<FakeVi794EndpointTransport>(), t);
  test::run(c.apply());
  P::setDesired(item, gridScene(n, Vi794Canvas::p4k));
  return item.data;
}

const QString& preparedData(int n) {
  static const QString d3 = prepareData(3);
  static const QString d6 = prepareData(6);
  return n == 3 ? d3 : d6;
}

// Canvas, then close and reopen every window: spec and bind each way.
int packetsFor(int n) { return 1 + 4 * n * n; }

void perWindow(benchmark::State& state, int n) {
  state.counters["windows"] = n * n;
  state.counters["per_window"] =
      benchmark::Counter(n * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void reopen(benchmark::State& state, int n) {
  const QString data = preparedData(n);
  Vi794ControllerTiming timing;
  timing.pacing = std::chrono::milliseconds(0);
  DeviceItem item;
  item.ipaddr = QStringLiteral("10.0.0.2");
  int packets = 0;
  for (auto _ : state) {
    item.data = data;
    auto transport = std::make_shared<FramingDemoTransport>();
    Vi794EndpointController controller(item, false, transport, timing);
    const Vi794OpsResult r = test::run(controller.apply());
    if (!r.ok) state.SkipWithError(r.message.toStdString().c_str());
    packets = transport->packets;
    benchmark::DoNotOptimize(transport->bytes);
  }
  if (packets != packetsFor(n)) state.SkipWithError("unexpected packet count");
  state.counters["packets"] = packets;
  perWindow(state, n);
}

// The least the same re-open needs: the record read once from its text and
// written once with the bare parser (every apply has to read it, as the
// benchmark hands each iteration the stored text afresh, and its result
// includes the record with the new last applied scene), and the same packets,
// prebuilt, framed.
void reopenFloor(benchmark::State& state, int n) {
  DeviceItem item;
  item.ipaddr = QStringLiteral("10.0.0.2");
  item.data = preparedData(n);
  const QString data = item.data;
  auto recorder = std::make_shared<FakeVi794EndpointTransport>();
  Vi794ControllerTiming timing;
  timing.pacing = std::chrono::milliseconds(0);
  Vi794EndpointController controller(item, false, recorder, timing);
  test::run(controller.apply());
  QList<Json> bodies;
  for (const auto& s : recorder->sent()) bodies << s.body;
  if (bodies.size() != packetsFor(n)) state.SkipWithError("unexpected packet count");
  const QByteArray after = item.data.toUtf8();
  const Json written = Json::parse(after.constData(), after.constData() + after.size());
  for (auto _ : state) {
    const QByteArray text = data.toUtf8();
    Json record = Json::parse(text.constData(), text.constData() + text.size());
    benchmark::DoNotOptimize(record);
    qsizetype bytes = 0;
    for (const Json& body : bodies) bytes += MvtpCodec::encode(body).size();
    benchmark::DoNotOptimize(bytes);
    const QString out = QString::fromStdString(written.dump());
    benchmark::DoNotOptimize(out);
  }
  perWindow(state, n);
}

void BM_SceneReopen3x3(benchmark::State& state) { reopen(state, 3); }
BENCHMARK(BM_SceneReopen3x3)->Unit(benchmark::kMicrosecond);
void BM_SceneReopen3x3_Floor(benchmark::State& state) { reopenFloor(state, 3); }
BENCHMARK(BM_SceneReopen3x3_Floor)->Unit(benchmark::kMicrosecond);
void BM_SceneReopen6x6(benchmark::State& state) { reopen(state, 6); }
BENCHMARK(BM_SceneReopen6x6)->Unit(benchmark::kMicrosecond);
void BM_SceneReopen6x6_Floor(benchmark::State& state) { reopenFloor(state, 6); }
BENCHMARK(BM_SceneReopen6x6_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace scene_hub_bench
