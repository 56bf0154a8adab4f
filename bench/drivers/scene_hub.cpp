// Scene hub figures: a forced re-open with a canvas change of a 3x3 scene
// over a 50-source library through the demo transport without pacing (record
// read, plan, 37 packets built and framed, last applied written), beside the
// same 37 packets prebuilt and framed with the bare codec.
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

// A record showing a 3x3 scene on 1080p whose desired scene is the same on 4K.
const QString& preparedData() {
  static const QString data = [] {
    DeviceItem item;
    item.ipaddr = QStringLiteral("10.0.0.2");
    P::setDecoderChannel(item, QStringLiteral("aa-bb-cc-dd-ee-ff-00-00"));
    P::setSources(item, library());
    SlotMap panes;
    for (int i = 1; i <= 9; ++i) panes.set(i, QStringLiteral("tx_%1").arg(i * 5));
    P::setDesired(item, DesiredScene{QStringLiteral("grid_3x3"), panes, Vi794Canvas::p1080, std::nullopt});
    Vi794ControllerTiming t;
    t.pacing = std::chrono::milliseconds(0);
    Vi794EndpointController c(item, false, std::make_shared<FakeVi794EndpointTransport>(), t);
    test::run(c.apply());
    P::setDesired(item, DesiredScene{QStringLiteral("grid_3x3"), panes, Vi794Canvas::p4k, std::nullopt});
    return item.data;
  }();
  return data;
}

void BM_SceneReopen3x3(benchmark::State& state) {
  const QString data = preparedData();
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
  if (packets != 37) state.SkipWithError("expected 37 packets");
  state.counters["packets"] = packets;
}
BENCHMARK(BM_SceneReopen3x3)->Unit(benchmark::kMicrosecond);

void BM_SceneReopen3x3_Floor(benchmark::State& state) {
  // The same 37 packets, prebuilt.
  DeviceItem item;
  item.ipaddr = QStringLiteral("10.0.0.2");
  item.data = preparedData();
  auto recorder = std::make_shared<FakeVi794EndpointTransport>();
  Vi794ControllerTiming timing;
  timing.pacing = std::chrono::milliseconds(0);
  Vi794EndpointController controller(item, false, recorder, timing);
  test::run(controller.apply());
  QList<Json> bodies;
  for (const auto& s : recorder->sent()) bodies << s.body;
  if (bodies.size() != 37) state.SkipWithError("expected 37 packets");
  for (auto _ : state) {
    qsizetype bytes = 0;
    for (const Json& body : bodies) bytes += MvtpCodec::encode(body).size();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_SceneReopen3x3_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace scene_hub_bench
