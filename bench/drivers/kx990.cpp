// KX-990 figures: one status read of an 80-port, 40-scene KX-939 from the
// loopback processor (both pages, the caption scrape, the routing, the port
// and preset parse), beside the same two GETs with a bare
// QNetworkAccessManager.
// Binds 127.0.140.200:80: run inside `unshare --net` with lo up, as root.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoroNetworkReply>

#include "common/json.h"
#include "fakes/scene_processor_fake.h"
#include "feature/devices/kx990/device.h"
#include "drivers/steady_poll.h"
#include "support/test_support.h"

namespace kx990_bench {

constexpr const char* kBenchProcessor = "127.0.140.200";
constexpr int kPorts = 80;

brelo::test::SceneProcessorFake& processor80() {
  static brelo::test::SceneProcessorFake* fake = [] {
    auto* f = new brelo::test::SceneProcessorFake(QString::fromLatin1(kBenchProcessor), kPorts, 40);
    f->readsNeedCookie = false;
    for (int o = 0; o < kPorts; ++o) f->routing[static_cast<size_t>(o)] = (o * 7) % kPorts;
    if (!f->listen()) f = nullptr;
    return f;
  }();
  if (!fake) throw std::runtime_error("cannot bind 127.0.140.200:80 (run as root inside unshare --net)");
  return *fake;
}

void BM_Kx990Poll(benchmark::State& state) {
  processor80();
  auto device = std::make_shared<brelo::kx990::Device>();
  brelo::DeviceItem item;
  item.kxId = QStringLiteral("939");
  item.ipaddr = QString::fromLatin1(kBenchProcessor);
  device->recordSaver = [](brelo::DeviceItem) -> QCoro::Task<bool> { co_return true; };
  device->init(item);
  device->item = item;
  // The refresh poll the page runs, as the other switch polls measure it. The
  // checks read through a const view: a writable access would mark the maps as
  // edited and make every poll compare them again, which no page does.
  const brelo::kx990::Device& view = *device;
  for (auto _ : state) {
    brelo::test::run(device->getAllSettings(*device));
    if (view.settings()["caption.php"]["outputs"].size() != kPorts || view.ports()["inputs"]["80"]["name"] != "In 80" ||
        view.modes()["40"]["name"] != "Scene 40") {
      state.SkipWithError("the read parsed nothing");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Kx990Poll)->Apply(brelo::bench::steadyPoll);

QCoro::Task<int> bareReads(QNetworkAccessManager& nam, const QStringList& urls) {
  std::vector<QNetworkReply*> replies;
  for (const QString& url : urls) replies.push_back(nam.get(QNetworkRequest(QUrl(url))));
  int bytes = 0;
  for (QNetworkReply* reply : replies) {
    co_await qCoro(reply).waitForFinished();
    bytes += static_cast<int>(reply->readAll().size());
    reply->deleteLater();
  }
  co_return bytes;
}

void BM_Kx990Poll_Floor(benchmark::State& state) {
  processor80();
  QNetworkAccessManager nam;
  const QString base = QStringLiteral("http://") + QLatin1String(kBenchProcessor) + QLatin1Char('/');
  const QStringList urls{base + QStringLiteral("caption.php"), base + QStringLiteral("get_json_scene.php?id=0")};
  for (auto _ : state) {
    if (brelo::test::run(bareReads(nam, urls)) <= 0) {
      state.SkipWithError("no answers");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Kx990Poll_Floor)->Apply(brelo::bench::steadyPoll);

}  // namespace kx990_bench
