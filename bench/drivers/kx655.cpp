// KX-655 figures: one status poll of four 24-port switches from the loopback
// matrix (thirteen reads each, parse into the global port table, presets and
// the record texts), beside the same 52 reads fetched with a bare
// QNetworkAccessManager, switch after switch as the driver does.
// Binds 127.0.67.1-4:80: run inside `unshare --net` with lo up, as root.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoroNetworkReply>

#include "common/json.h"
#include "fakes/kx655_fake.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/parser.h"
#include "drivers/steady_poll.h"
#include "support/test_support.h"

namespace kx655_bench {

constexpr const char* kBenchFirst = "127.0.67.1";
constexpr int kSwitches = 4;

brelo::test::Kx655Fake& matrix() {
  static brelo::test::Kx655Fake* fake = [] {
    auto* f = new brelo::test::Kx655Fake(brelo::test::DeviceFake::loopbackAddresses(kBenchFirst, kSwitches));
    f->readsNeedLogin = false;
    for (int u = 0; u < kSwitches; ++u) {
      for (int k = 0; k < 24; ++k) f->unit(u).ports[k].descp = QStringLiteral("S%1 Port %2").arg(u + 1).arg(k + 1);
      // Every output fed in every preset, spread over the inputs.
      for (int mode = 1; mode <= 9; ++mode)
        for (int out = 11; out < 22; ++out) f->route(u, mode, (out + mode) % 11, out);
    }
    if (!f->listen()) f = nullptr;
    return f;
  }();
  if (!fake) throw std::runtime_error("cannot bind 127.0.67.1-4:80 (run as root inside unshare --net)");
  return *fake;
}

void BM_Kx655Poll(benchmark::State& state) {
  brelo::test::Kx655Fake& fake = matrix();
  auto device = std::make_shared<brelo::kx655::Device>();
  device->item.kxId = QStringLiteral("655");
  device->item.ipaddr = fake.address(0);
  device->item.username = QStringLiteral("admin");
  device->item.password = QStringLiteral("s3cret-pass");
  device->recordSaver = [](brelo::DeviceItem) -> QCoro::Task<bool> { co_return true; };
  device->init();
  brelo::Json list = brelo::Json::array();
  for (int u = 0; u < kSwitches; ++u)
    list.push_back(brelo::kx655::switchEntry(u + 1, fake.address(u), QStringLiteral("Switch%1").arg(u + 1), 24));
  device->settings()["options"]["switches"] = list;
  // The check reads through a const view: a writable access would mark the ports as edited.
  const auto& view = *device;
  for (auto _ : state) {
    device->item.portnamelist.clear();
    brelo::test::run(device->getAllSettings());
    if (view.ports().size() != 24U * kSwitches || device->item.portnamelist.isEmpty()) {
      state.SkipWithError("the poll stored nothing");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Kx655Poll)->Apply(brelo::bench::steadyPoll);

QCoro::Task<int> bareSwitch(QNetworkAccessManager& nam, const QStringList& urls) {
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

QCoro::Task<int> bareMatrix(QNetworkAccessManager& nam, const std::vector<QStringList>& perSwitch) {
  int bytes = 0;
  for (const QStringList& urls : perSwitch) bytes += co_await bareSwitch(nam, urls);
  co_return bytes;
}

void BM_Kx655Poll_Floor(benchmark::State& state) {
  brelo::test::Kx655Fake& fake = matrix();
  QNetworkAccessManager nam;
  std::vector<QStringList> perSwitch;
  for (int u = 0; u < kSwitches; ++u) {
    QStringList urls;
    for (const QString& path : brelo::kx655::pollPaths()) urls << QStringLiteral("http://") + fake.address(u) + path;
    perSwitch.push_back(urls);
  }
  for (auto _ : state) {
    if (brelo::test::run(bareMatrix(nam, perSwitch)) <= 0) {
      state.SkipWithError("no answers");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Kx655Poll_Floor)->Apply(brelo::bench::steadyPoll);

}  // namespace kx655_bench
