// KX-325/KX-254 figures: one poll of a four-switch router of 48-port
// switches with routing on and 24 inputs (per switch: its own login, then a
// login and a read for the PoE summary and each input's VLAN page, all at
// once; parse and routing), beside the same requests in the same order and
// concurrency with a bare QNetworkAccessManager.
// Binds 127.0.75.1-4:80: run inside `unshare --net` with lo up, as root.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoroNetworkReply>

#include "common/json.h"
#include "fakes/poe_switch_fake.h"
#include "feature/devices/kx325/device.h"
#include "drivers/steady_poll.h"
#include "support/test_support.h"

namespace kx325_bench {

constexpr int kSwitches = 4;
constexpr int kPorts = 48;
constexpr int kInputs = 24;

brelo::test::PoeSwitchFake& router() {
  static brelo::test::PoeSwitchFake* fake = [] {
    auto* f = new brelo::test::PoeSwitchFake(brelo::test::PoeSwitchFake::loopbackAddresses(QStringLiteral("127.0.75.1"), kSwitches));
    for (int s = 0; s < kSwitches; ++s) {
      f->unit(s).ports = kPorts;
      f->unit(s).poeState = QList<int>(kPorts, 1);
      // Input i sits on switch i % 4, port i / 4 + 1; every switch carries every VLAN
      // with two receivers of its own.
      for (int i = 0; i < kInputs; ++i) {
        const int vid = (i % kSwitches + 1) * 100 + i / kSwitches + 1;
        f->unit(s).vlans[vid] = {(3u << 10) << (i % 8), 1u << (i % 16)};
      }
    }
    if (!f->listen()) f = nullptr;
    return f;
  }();
  if (!fake) throw std::runtime_error("cannot bind 127.0.75.x:80 (run as root inside unshare --net)");
  return *fake;
}

brelo::Json inputsList() {
  brelo::Json inputs = brelo::Json::array();
  for (int i = 0; i < kInputs; ++i) {
    const int sw = i % kSwitches + 1;
    const int port = i / kSwitches + 1;
    inputs.push_back(brelo::Json::object({{"portNumber", port}, {"position", i}, {"vid", sw * 100 + port},
                                          {"switchId", std::to_string(sw)}, {"type", "Tx"}}));
  }
  return inputs;
}

std::unique_ptr<brelo::kx325::Device> routerDevice() {
  auto& fake = router();
  auto d = std::make_unique<brelo::kx325::Device>();
  d->item.kxId = QStringLiteral("254");
  d->item.ipaddr = fake.address(0);
  d->item.username = QStringLiteral("admin");
  d->item.password = QStringLiteral("admin");
  d->init();
  brelo::Json& s = d->settings();
  s["settings"]["switchCount"] = kSwitches;
  s["settings"]["routingEnabled"] = true;
  s["settings"]["inputs"] = inputsList();
  brelo::Json ports = brelo::Json::object();
  int key = 1;
  int output = 0;
  for (int sw = 1; sw <= kSwitches; ++sw) {
    s[std::to_string(sw)]["settings"] = brelo::Json::object(
        {{"switchId", std::to_string(sw)}, {"switchPortCount", kPorts}, {"switchIp", fake.address(sw - 1)},
         {"username", "admin"}, {"password", "admin"}});
    for (int p = 1; p <= kPorts; ++p) {
      const bool tx = p <= kInputs / kSwitches;
      ports[std::to_string(key++)] = brelo::Json::object(
          {{"switchId", std::to_string(sw)}, {"portNumber", p}, {"position", tx ? brelo::Json((p - 1) * kSwitches + sw - 1) : brelo::Json(output++)},
           {"type", tx ? "Tx" : "Rx"}, {"name", std::to_string(sw * 100 + p)}, {"inputs", brelo::Json::array()},
           {"outputs", brelo::Json::array()}});
    }
  }
  d->ports() = ports;
  return d;
}

void BM_Kx325Poll(benchmark::State& state) {
  auto device = routerDevice();
  // The check reads through a const view: a writable access would mark the ports as edited.
  const auto& view = *device;
  for (auto _ : state) {
    device->refresh.setValue(0);  // the PoE summary is read too
    brelo::test::run(device->getAllSettings());
    if (device->refresh.value() != 1 || view.ports()["1"]["outputs"].empty()) {
      state.SkipWithError("the poll derived no routing");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Kx325Poll)->Apply(brelo::bench::steadyPoll);

QNetworkRequest request(const QString& address, const char* path) {
  QNetworkRequest r(QUrl(QStringLiteral("http://") + address + QLatin1String(path)));
  r.setRawHeader("Cookie", "userName=admin; password=admin");
  r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
  return r;
}

QCoro::Task<int> bareLogin(QNetworkAccessManager& nam, QString address) {
  QNetworkReply* reply = nam.post(request(address, "/en/login_cookie.htm"), QByteArray("cookie_exist=true&userName=admin&password=admin"));
  co_await qCoro(reply).waitForFinished();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  reply->deleteLater();
  co_return status;
}

QCoro::Task<int> bareRead(QNetworkAccessManager& nam, QString address, QByteArray path) {
  co_await bareLogin(nam, address);
  QNetworkReply* reply = nam.get(request(address, path.constData()));
  co_await qCoro(reply).waitForFinished();
  const int bytes = static_cast<int>(reply->readAll().size());
  reply->deleteLater();
  co_return bytes;
}

QCoro::Task<int> barePoll(QNetworkAccessManager& nam) {
  auto& fake = router();
  int bytes = 0;
  const brelo::Json inputs = inputsList();
  for (int s = 0; s < kSwitches; ++s) {
    const QString address = fake.address(s);
    co_await bareLogin(nam, address);
    std::vector<QCoro::Task<int>> reads;
    reads.push_back(bareRead(nam, address, QByteArray("/en/poe_summary.htm")));
    for (const brelo::Json& e : inputs)
      reads.push_back(bareRead(nam, address, "/en/vlan.cgi?act=modify&VID=" + QByteArray::number(e["vid"].get<int>())));
    for (auto& r : reads) bytes += co_await std::move(r);
  }
  co_return bytes;
}

void BM_Kx325Poll_Floor(benchmark::State& state) {
  router();
  QNetworkAccessManager nam;
  for (auto _ : state) {
    if (brelo::test::run(barePoll(nam)) <= 0) {
      state.SkipWithError("no answers");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Kx325Poll_Floor)->Apply(brelo::bench::steadyPoll);

}  // namespace kx325_bench
