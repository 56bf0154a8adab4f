// KX-734 figures: one status read of a device of four 48-port switches from
// the loopback switches (per switch the four status GETs at once: 16
// requests, then decoding and parsing into the global port table), beside
// the same 16 requests, four at a time per switch, with a bare
// QNetworkAccessManager.
// Binds 127.0.163.1-4:80: run inside `unshare --net` with lo up, as root.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoroNetworkReply>

#include "common/json.h"
#include "fakes/cgi_switch_fake.h"
#include "feature/devices/kx734/device.h"
#include "drivers/steady_poll.h"
#include "support/test_support.h"

namespace kx734_bench {

constexpr int kSwitches = 4;
constexpr int kPorts = 48;

std::vector<std::unique_ptr<brelo::test::CgiSwitchFake>>& switches() {
  static std::vector<std::unique_ptr<brelo::test::CgiSwitchFake>>* fakes = [] {
    auto* list = new std::vector<std::unique_ptr<brelo::test::CgiSwitchFake>>();
    const QStringList addresses = brelo::test::DeviceFake::loopbackAddresses(QStringLiteral("127.0.163.1"), kSwitches);
    for (int u = 0; u < kSwitches; ++u) {
      auto fake = std::make_unique<brelo::test::CgiSwitchFake>(addresses[u], QStringLiteral("vlan_membership"), true);
      fake->enableVlanSwitch(kPorts, 10 + 100 * u);
      // Outputs routed to inputs across the switches.
      for (int out = 23; out < 46; ++out)
        fake->vlanPorts[static_cast<size_t>(out)].membership = QStringLiteral("%1UP").arg(10 + 100 * ((u + 1) % kSwitches) + out - 23);
      if (!fake->listen()) {
        delete list;
        return static_cast<std::vector<std::unique_ptr<brelo::test::CgiSwitchFake>>*>(nullptr);
      }
      list->push_back(std::move(fake));
    }
    return list;
  }();
  if (!fakes) throw std::runtime_error("cannot bind 127.0.163.1-4:80 (run as root inside unshare --net)");
  return *fakes;
}

void BM_Kx734Poll(benchmark::State& state) {
  auto& fakes = switches();
  auto device = std::make_shared<brelo::kx734::Device>();
  device->loginPause = std::chrono::milliseconds(0);
  device->item.ipaddr = fakes[0]->address(0);
  device->item.username = fakes[0]->user;
  device->item.password = QString::fromLatin1(fakes[0]->password);
  brelo::Json list = brelo::Json::array();
  for (int u = 0; u < kSwitches; ++u)
    list.push_back(brelo::Json{{"switchId", u + 1}, {"ipaddr", fakes[u]->address(0)}, {"portCount", kPorts}});
  device->item.portnamelist = brelo::jsonEncode(brelo::Json{{"options", {{"switches", list}, {"switchCount", kSwitches}}}});
  device->init();
  brelo::test::run(device->login(device->item));
  // The check reads through a const view: a writable access would mark the ports as edited.
  const auto& view = *device;
  for (auto _ : state) {
    brelo::test::run(device->getAllSettings(*device));
    if (view.ports().size() != static_cast<size_t>(kSwitches * kPorts) || view.ports()["23"].value("input", -1) != 48) {
      state.SkipWithError("the read parsed nothing");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Kx734Poll)->Apply(brelo::bench::steadyPoll);

QCoro::Task<int> bareRead(QNetworkAccessManager& nam, QStringList addresses) {
  int bytes = 0;
  for (const QString& address : addresses) {
    std::vector<QNetworkReply*> replies;
    for (const char* path : {"/cgi/get.cgi?cmd=sys_acct", "/cgi/get.cgi?cmd=panel_info", "/cgi/get.cgi?cmd=vlan_membership",
                             "/cgi/get.cgi?cmd=vlan_port"})
      replies.push_back(nam.get(QNetworkRequest(QUrl(QStringLiteral("http://") + address + QLatin1String(path)))));
    for (QNetworkReply* reply : replies) {
      co_await qCoro(reply).waitForFinished();
      bytes += static_cast<int>(reply->readAll().size());
      reply->deleteLater();
    }
  }
  co_return bytes;
}

void BM_Kx734Poll_Floor(benchmark::State& state) {
  auto& fakes = switches();
  QStringList addresses;
  // The switches remember a login: the driver's own, made once.
  brelo::kx734::Device login;
  login.loginPause = std::chrono::milliseconds(0);
  for (auto& fake : fakes) {
    addresses << fake->address(0);
    brelo::test::run(login.loginToSwitch(fake->address(0), fake->user, QString::fromLatin1(fake->password)));
  }
  QNetworkAccessManager nam;
  for (auto _ : state) {
    if (brelo::test::run(bareRead(nam, addresses)) <= 0) {
      state.SkipWithError("no answers");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Kx734Poll_Floor)->Apply(brelo::bench::steadyPoll);

}  // namespace kx734_bench
