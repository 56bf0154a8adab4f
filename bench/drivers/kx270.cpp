// KX-270 figures: one status read of a device of four 28-port switches with
// 64 VLANs each from the loopback switches (per switch the VLAN table POST,
// the port VLAN page and the port page: 12 requests, then decoding, scraping
// and parsing into the global port table), beside the same 12 requests sent
// one after another with a bare QNetworkAccessManager.
// Binds 127.0.113.1-4:80: run inside `unshare --net` with lo up, as root.
#include <benchmark/benchmark.h>

#include <memory>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QCoroNetworkReply>

#include "common/json.h"
#include "fakes/goform_switch_fake.h"
#include "feature/devices/kx270/device.h"
#include "support/test_support.h"

namespace kx270_bench {

constexpr int kSwitches = 4;
constexpr int kPorts = 28;
// 12 VLANs of the routing (VLAN 1 and the 11 inputs) and further tagged ones.
constexpr int kVlans = 64;

brelo::test::GoformSwitchFake& switches() {
  static brelo::test::GoformSwitchFake* fake = [] {
    auto* f = new brelo::test::GoformSwitchFake(
        brelo::test::GoformSwitchFake::loopbackAddresses(QStringLiteral("127.0.113.1"), kSwitches), kPorts);
    for (int u = 0; u < kSwitches; ++u) {
      f->unit(u).extraVlans = kVlans - 12;
      f->refreshVlans(u);
      for (int out = 12; out <= 22; ++out) f->route(u, out, (out - 12 + u) % 11 + 1);
      for (int p = 0; p < kPorts; ++p) f->unit(u).ports[static_cast<size_t>(p)].descp = QStringLiteral("Port %1").arg(p + 1);
    }
    if (!f->listen()) f = nullptr;
    return f;
  }();
  if (!fake) throw std::runtime_error("cannot bind 127.0.113.1-4:80 (run as root inside unshare --net)");
  return *fake;
}

void BM_Kx270Poll(benchmark::State& state) {
  brelo::test::GoformSwitchFake& fake = switches();
  auto device = std::make_shared<brelo::kx270::Device>();
  device->loginPause = std::chrono::milliseconds(0);
  device->item.ipaddr = fake.address(0);
  device->item.username = fake.user;
  device->item.password = fake.password;
  brelo::Json list = brelo::Json::array();
  for (int u = 0; u < kSwitches; ++u)
    list.push_back(brelo::Json{{"switchId", u + 1}, {"ipaddr", fake.address(u)}, {"portCount", kPorts}});
  device->item.portnamelist = brelo::jsonEncode(brelo::Json{{"options", {{"switches", list}, {"switchCount", kSwitches}}}});
  device->init();
  // Sessions made and the first read (without the port pages) done.
  brelo::test::run(device->getAllSettings(*device));
  for (auto _ : state) {
    brelo::test::run(device->getAllSettings(*device));
    if (device->ports().size() != static_cast<size_t>(kSwitches * kPorts) || device->ports()["11"].value("input", -1) < 0) {
      state.SkipWithError("the read parsed nothing");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Kx270Poll)->Unit(benchmark::kMicrosecond);

QCoro::Task<int> bareRead(QNetworkAccessManager& nam, QStringList addresses, QStringList cookies) {
  int bytes = 0;
  for (int u = 0; u < addresses.size(); ++u) {
    const QString base = QStringLiteral("http://") + addresses[u];
    QNetworkRequest post(QUrl(base + QStringLiteral("/goform/getVlanCfg")));
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded; charset=UTF-8"));
    post.setRawHeader("Cookie", cookies[u].toLatin1());
    QNetworkReply* vlan = nam.post(post, QByteArray("start=1&length=4094"));
    co_await qCoro(vlan).waitForFinished();
    bytes += static_cast<int>(vlan->readAll().size());
    vlan->deleteLater();
    for (const char* path : {"/save/ethernet_vlan_portCfg.asp?dummy=1", "/save/ethernet_port_cfg.asp?dummy=1"}) {
      QNetworkRequest get(QUrl(base + QLatin1String(path)));
      get.setRawHeader("Cookie", cookies[u].toLatin1());
      QNetworkReply* page = nam.get(get);
      co_await qCoro(page).waitForFinished();
      bytes += static_cast<int>(page->readAll().size());
      page->deleteLater();
    }
  }
  co_return bytes;
}

void BM_Kx270Poll_Floor(benchmark::State& state) {
  brelo::test::GoformSwitchFake& fake = switches();
  // The sessions of a driver's login, then its cookies for the bare requests.
  brelo::kx270::Device login;
  login.loginPause = std::chrono::milliseconds(0);
  QStringList addresses;
  QStringList cookies;
  for (int u = 0; u < kSwitches; ++u) {
    addresses << fake.address(u);
    brelo::test::run(login.loginToSwitch(fake.address(u), fake.user, fake.password));
    cookies << login.sessionCookies[fake.address(u)];
  }
  QNetworkAccessManager nam;
  for (auto _ : state) {
    if (brelo::test::run(bareRead(nam, addresses, cookies)) <= 0) {
      state.SkipWithError("no answers");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Kx270Poll_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace kx270_bench
