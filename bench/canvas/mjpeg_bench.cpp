// One 640x480 MJPEG still from a loopback camera: received, split from the
// multipart stream, decoded and handed to the stream control that shows it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "fakes/mjpeg_fake.h"
#include "feature/devices/kx7/components/ui/layout_rtsp_item.h"

#include <QBuffer>
#include <QImage>

namespace {

using namespace brelo;
using namespace std::chrono_literals;

// A still with camera-like detail (gradients and fine noise), so the JPEG
// is as large as a real camera's at this size.
QByteArray detailedStill(int n) {
  QImage image(640, 480, QImage::Format_RGB32);
  quint32 seed = 2166136261u + static_cast<quint32>(n);
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = static_cast<int>(seed >> 27);
      line[x] = qRgb((x + n * 7) % 256, (y + noise * 3) % 256, ((x ^ y) + noise) % 256);
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 80);
  return bytes;
}

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > limit.count()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

void BM_MjpegDecode(benchmark::State& state) {
  test::MjpegFake::Options o;
  for (int i = 0; i < 4; ++i) o.stills.append(detailedStill(i));
  o.interval = std::chrono::hours(1);  // parts go out only when asked
  test::MjpegFake fake(o);
  if (!fake.listen()) {
    state.SkipWithError("loopback camera did not start");
    return;
  }
  auto component = std::make_shared<RTSPComponent>(QStringLiteral("cam"), 0, 0, 640, 480, StreamUrlTable{});
  StreamUrlTable urls;
  urls.insert(QString(), fake.url());
  component->streamUrlByValue = urls;
  kx7::LayoutRtspInputs inputs;
  inputs.component = component;
  auto item = std::make_unique<kx7::LayoutRTSP>(std::make_shared<kx7::ControlEnvironment>(), inputs);
  int shown = 0;
  QObject::connect(item.get(), &kx7::LayoutRTSP::frameShown, [&] { ++shown; });
  // The first still arrives with the answer's head.
  if (!spinUntil([&] { return shown >= 1; }, 5s)) {
    state.SkipWithError("no first frame");
    return;
  }
  for (auto _ : state) {
    const int before = shown;
    fake.sendToAll();
    if (!spinUntil([&] { return shown > before; }, 5s)) {
      state.SkipWithError("frame not shown");
      break;
    }
  }
  state.counters["still_bytes"] = static_cast<double>(o.stills.first().size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MjpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
