// KX-519 figures: one full status poll of a 48-port KX-765 switch from the
// loopback switch (eight reads, checks, parse and cache write), beside the
// same eight reads fetched with a bare QNetworkAccessManager.
// Binds 127.0.52.1:80: run inside `unshare --net` with lo up, as root.
#include <benchmark/benchmark.h>

#include <memory>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoroNetworkReply>

#include "common/json.h"
#include "fakes/cgi_switch_fake.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/parser.h"
#include "drivers/steady_poll.h"
#include "support/test_support.h"

namespace kx519_bench {

constexpr const char* kBenchSwitch = "127.0.52.1";

brelo::test::CgiSwitchFake& switch48() {
  static brelo::test::CgiSwitchFake* fake = [] {
    auto* f = new brelo::test::CgiSwitchFake(QString::fromLatin1(kBenchSwitch), QStringLiteral("port_hdmiportVlan"));
    f->enableHdmiSwitch(48);
    f->readsNeedLogin = false;
    for (int i = 0; i < 48; ++i) f->ports[i].descp = QStringLiteral("Port %1").arg(i + 1);
    // Every output fed in every mode, spread over the inputs.
    for (int mode = 1; mode <= 4; ++mode)
      for (int out = 23; out < 46; ++out) f->route(mode, (out + mode) % 23, out);
    if (!f->http.listen()) f = nullptr;
    return f;
  }();
  if (!fake) throw std::runtime_error("cannot bind 127.0.52.1:80 (run as root inside unshare --net)");
  return *fake;
}

void BM_Kx519Poll(benchmark::State& state) {
  switch48();
  auto device = std::make_shared<brelo::kx519::Device>();
  device->item.kxId = QStringLiteral("765");
  device->item.ipaddr = QString::fromLatin1(kBenchSwitch);
  device->item.username = QStringLiteral("admin");
  device->recordSaver = [](brelo::DeviceItem) -> QCoro::Task<bool> { co_return true; };
  device->init();
  // The check reads through a const view: a writable access would mark the ports as edited.
  const auto& view = *device;
  for (auto _ : state) {
    device->settingsLoaded = false;
    brelo::test::run(device->getAllSettings());
    if (!device->settingsLoaded || view.ports().size() != 48 || device->item.portnamelist.isEmpty()) {
      state.SkipWithError("the poll stored nothing");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Kx519Poll)->Apply(brelo::bench::steadyPoll);

QCoro::Task<int> bareBatch(QNetworkAccessManager& nam, const QStringList& urls) {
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

void BM_Kx519Poll_Floor(benchmark::State& state) {
  switch48();
  QNetworkAccessManager nam;
  QStringList urls;
  for (const QString& path : brelo::kx519::pollPaths()) urls << QStringLiteral("http://") + kBenchSwitch + path;
  for (auto _ : state) {
    if (brelo::test::run(bareBatch(nam, urls)) <= 0) {
      state.SkipWithError("no answers");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Kx519Poll_Floor)->Apply(brelo::bench::steadyPoll);

}  // namespace kx519_bench
