// One paint of the provisioning wizard's bench map: two full 254-address
// pools and both factory cells, every stage on the map and ten cells
// pulsing, as a pulse tick repaints it; against filling the same number of
// squares on the same image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QVariantAnimation>

#include "feature/tools/av_bulk_provision/ui/widgets/bench_map_style.h"
#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_bench_map.h"

namespace {

using namespace brelo::avbp;

constexpr int kPoolSize = 254;
constexpr int kPulsing = 10;

BenchMapCell cell(int octet, IpPoolSweepZone zone, BenchStage stage, bool pulse) {
  BenchMapCell c;
  c.ip = QStringLiteral("127.0.%1.%2").arg(zone == IpPoolSweepZone::decoderPool ? 191 : 190).arg(octet);
  c.lastOctet = octet;
  c.zone = zone;
  c.stage = stage;
  c.pulse = pulse;
  c.hint = bench_map::stageName(stage);
  return c;
}

// Every stage at least once in each pool, the pulsing ones on working
// stages, the rest of the pools a mix of done and free addresses.
BenchSubnetMapModel benchModel() {
  using S = BenchStage;
  const QList<S> stages = {S::empty,       S::factoryOnline, S::factoryDetected, S::factoryProvisioning, S::changing,
                           S::provisioned, S::verified,      S::failed,          S::errorPaused,         S::offline,
                           S::conflict,    S::identified,    S::acknowledged,    S::sweepStale};
  const auto pulses = [](S s) {
    return s == S::changing || s == S::factoryDetected || s == S::factoryProvisioning || s == S::errorPaused;
  };
  BenchSubnetMapModel m;
  m.factoryEncoderCells << cell(200, IpPoolSweepZone::factoryEncoder, S::factoryProvisioning, true);
  m.factoryDecoderCells << cell(201, IpPoolSweepZone::factoryDecoder, S::factoryOnline, false);
  int pulsing = 1;
  for (IpPoolSweepZone zone : {IpPoolSweepZone::encoderPool, IpPoolSweepZone::decoderPool}) {
    QList<BenchMapCell>& cells = zone == IpPoolSweepZone::encoderPool ? m.encoderPoolCells : m.decoderPoolCells;
    for (int i = 0; i < kPoolSize; ++i) {
      S stage = i < 3 * stages.size() ? stages[i % stages.size()] : (i % 3 ? S::empty : S::verified);
      bool pulse = false;
      if (pulses(stage)) {
        pulse = pulsing < kPulsing;
        if (pulse)
          ++pulsing;
        else
          stage = S::provisioned;
      }
      cells << cell(i + 1, zone, stage, pulse);
    }
  }
  return m;
}

// The map laid out wide enough for every square to be on screen.
struct ShownMap {
  ShownMap() : map(benchModel()) {
    map.setLayoutFlags(bench_map::LayoutFlags{false, false});
    map.resize(2800, 220);
    map.show();
    map.layout()->activate();
    QCoreApplication::processEvents();
    map.pulseController()->pause();
  }
  IpPoolBenchMap map;
};

// One iteration each, out of line so that an instruction count can be
// taken per paint.
[[gnu::noinline]] void paintMapOnce(IpPoolBenchMap& map, QImage& image, int tick) {
  // Each paint at the next step of the pulse, as the animation ticks.
  map.pulseController()->setCurrentTime((tick * 16) % 1800);
  image.fill(Qt::transparent);
  map.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
}

void BM_BenchMapPaint(benchmark::State& state) {
  ShownMap shown;
  QImage image(shown.map.size(), QImage::Format_ARGB32_Premultiplied);
  int tick = 0;
  for (auto _ : state) {
    paintMapOnce(shown.map, image, tick++);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_BenchMapPaint)->Unit(benchmark::kMicrosecond);

[[gnu::noinline]] void fillSquaresOnce(QImage& image, const QList<QColor>& colours, int factory) {
  image.fill(Qt::transparent);
  QPainter p(&image);
  for (int i = 0; i < colours.size(); ++i) {
    const bool isFactory = i < factory;
    const int size = isFactory ? 14 : 10;
    const int index = isFactory ? i : (i - factory) % kPoolSize;
    const int row = isFactory ? 0 : 1 + (i - factory) / kPoolSize;
    p.fillRect(QRect(index * (size + (isFactory ? 2 : 1)), row * 30, size, size), colours[i]);
  }
}

void BM_BenchMapPaint_Floor(benchmark::State& state) {
  ShownMap shown;
  QImage image(shown.map.size(), QImage::Format_ARGB32_Premultiplied);
  const BenchSubnetMapModel& model = shown.map.model();
  const QList<BenchMapCell> cells = model.allCells();
  const int factory = int(model.factoryEncoderCells.size() + model.factoryDecoderCells.size());
  QList<QColor> colours;
  for (const BenchMapCell& c : cells) colours << bench_map::stageColor(c.stage, brelo::theme::colorScheme());
  for (auto _ : state) {
    fillSquaresOnce(image, colours, factory);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_BenchMapPaint_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace
