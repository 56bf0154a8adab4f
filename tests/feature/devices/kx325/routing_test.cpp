#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/poe_switch_fake.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/parser.h"
#include "support/test_support.h"

using namespace std::chrono_literals;
using brelo::Json;
using brelo::kx325::Device;
using brelo::kx325::expandMsk;
using brelo::test::PoeSwitchFake;
using brelo::test::run;

namespace routing_test {

namespace {

// Two 24-port switches on 127.0.74.11/.12 joined by port 24. Input 0 is
// switch 1 port 1 (VLAN 101), input 1 switch 2 port 1 (VLAN 201); outputs 0
// and 1 are switch 1 ports 5 and 6, output 2 is switch 2 port 3.
struct Router {
  Router() : fake(PoeSwitchFake::loopbackAddresses(QStringLiteral("127.0.74.11"), 2)) {
    fake.unit(0).vlans[101] = {(1u << 0) | (1u << 4) | (1u << 5) | (1u << 23), 0};
    fake.unit(1).vlans[101] = {(1u << 2) | (1u << 23), 0};
    fake.unit(0).vlans[201] = {1u << 23, 0};
    fake.unit(1).vlans[201] = {(1u << 0) | (1u << 23), 0};
    d.item.kxId = QStringLiteral("325");
    d.item.ipaddr = fake.address(0);
    d.item.username = QStringLiteral("admin");
    d.item.password = QStringLiteral("admin");
    d.routingPause = 30ms;
    d.init();
    Json& s = d.settings();
    auto entry = [](int port, int pos, int vid, const char* sw, const char* type) {
      return Json::object({{"portNumber", port}, {"position", pos}, {"vid", vid}, {"switchId", sw}, {"type", type},
                           {"inputs", Json::array()}, {"outputs", Json::array()}});
    };
    s["settings"]["switchCount"] = 2;
    s["settings"]["routingEnabled"] = true;
    s["settings"]["inputs"] = Json::array({entry(1, 0, 101, "1", "Tx"), entry(1, 1, 201, "2", "Tx")});
    s["settings"]["outputs"] = Json::array({entry(5, 0, 105, "1", "Rx"), entry(6, 1, 106, "1", "Rx"), entry(3, 2, 203, "2", "Rx")});
    s["1"]["settings"]["linkPorts"] = Json::array({entry(24, 0, 124, "1", "Link")});
    s["2"] = Json::object({{"settings", Json::object({{"switchId", "2"}, {"switchPortCount", 24}, {"switchIp", fake.address(1)},
                                                      {"username", "admin"}, {"password", "admin"},
                                                      {"linkPorts", Json::array({entry(24, 0, 224, "2", "Link")})}})}});
    Json& p = d.ports();
    for (int k = 1; k <= 24; ++k) {
      p[std::to_string(24 + k)] = p[std::to_string(k)];
      p[std::to_string(24 + k)]["switchId"] = "2";
    }
    auto place = [&](const char* key, const char* type, int pos) {
      p[key]["type"] = type;
      p[key]["position"] = pos;
    };
    place("1", "Tx", 0);
    place("25", "Tx", 1);
    place("5", "Rx", 0);
    place("6", "Rx", 1);
    place("27", "Rx", 2);
    d.updateLists();
  }
  QList<int> mask(int sw, int vid) {
    const auto m = fake.unit(sw).vlans[vid];
    return expandMsk(QString::number(m.first), QString::number(m.second));
  }

  PoeSwitchFake fake;
  Device d;
};

}  // namespace

TEST(Kx325Routing, SelectionTogglesAndSelectsAll) {
  Router r;
  r.d.toggleOutput(1);
  r.d.toggleOutput(1);
  EXPECT_TRUE(r.d.selectedOutputs.isEmpty());
  r.d.toggleOutput(2);
  r.d.selectAllOutputs();
  EXPECT_EQ(r.d.selectedOutputs, (QList<int>{0, 1, 2}));
  r.d.selectAllOutputs();
  EXPECT_TRUE(r.d.selectedOutputs.isEmpty());
  ASSERT_TRUE(r.fake.listen());
  run(r.d.routeToInput(0));  // nothing selected: nothing sent
  EXPECT_TRUE(r.fake.log().isEmpty());
}

TEST(Kx325Routing, RerouteWritesTheNewVlanAndTheOldOneWithoutTheMovedOutputs) {
  Router r;
  ASSERT_TRUE(r.fake.listen());
  run(r.d.getAllSettings());
  ASSERT_EQ(r.d.ports()["1"]["outputs"], Json::array({0, 1, 2}));
  r.d.toggleOutput(0);
  r.d.toggleOutput(2);
  run(r.d.routeToInput(1));
  EXPECT_EQ(r.mask(0, 201), (QList<int>{5, 24}));
  EXPECT_EQ(r.mask(1, 201), (QList<int>{1, 3, 24}));
  EXPECT_EQ(r.mask(0, 101), (QList<int>{1, 6, 24}));  // the old input keeps output 1 and its own port
  EXPECT_EQ(r.mask(1, 101), (QList<int>{24}));        // and no longer reaches switch 2's output
  EXPECT_EQ(r.d.ports()["27"]["inputs"], Json::array({1}));
  EXPECT_EQ(r.d.ports()["1"]["outputs"], Json::array({1}));
  EXPECT_TRUE(r.d.selectedOutputs.isEmpty());
  for (const auto& w : r.fake.writesTo(QStringLiteral("/en/vlan_modify.cgi")))
    EXPECT_EQ(w.host, r.fake.address(w.unit));  // each write names the switch it goes to

  // The switches' masks read back give the same routing.
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !r.d.pauseTimer; }, 2s));
  run(r.d.getAllSettings());
  EXPECT_EQ(r.d.ports()["1"]["outputs"], Json::array({1}));
  EXPECT_EQ(r.d.ports()["25"]["outputs"], Json::array({0, 2}));
}

TEST(Kx325Routing, UnlinkClearsTheOutputsOnEverySwitch) {
  Router r;
  ASSERT_TRUE(r.fake.listen());
  run(r.d.getAllSettings());
  r.d.toggleOutput(0);
  r.d.toggleOutput(2);
  run(r.d.unlinkSelected());
  EXPECT_EQ(r.mask(0, 101), (QList<int>{1, 6, 24}));
  EXPECT_EQ(r.mask(1, 101), (QList<int>{24}));
  EXPECT_EQ(r.d.ports()["5"]["inputs"], Json::array());
  EXPECT_EQ(r.d.ports()["27"]["inputs"], Json::array());
  EXPECT_TRUE(r.d.selectedOutputs.isEmpty());

  // Outputs that play nothing: nothing is sent.
  r.fake.writes.clear();
  r.d.toggleOutput(0);
  run(r.d.unlinkSelected());
  EXPECT_TRUE(r.fake.writes.isEmpty());
  EXPECT_TRUE(r.d.selectedOutputs.isEmpty());
}

// A poll that read switch 1 before a route and answers after the route's
// pause has ended must not put the old routing back.
TEST(Kx325Routing, APollThatReadASwitchBeforeARouteDoesNotUndoIt) {
  Router r;
  ASSERT_TRUE(r.fake.listen());
  run(r.d.getAllSettings());
  ASSERT_EQ(r.d.ports()["1"]["outputs"], Json::array({0, 1, 2}));
  r.fake.faults(1).delay = 600ms;
  r.fake.clearLog();
  QCoro::Task<void> poll = r.d.getAllSettings();  // switch 1 answers at once, switch 2 late
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !r.fake.logOf(1).isEmpty(); }, 5s));
  r.d.toggleOutput(0);
  run(r.d.routeToInput(1));
  ASSERT_EQ(r.d.ports()["5"]["inputs"], Json::array({1}));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !r.d.pauseTimer; }, 2s));
  run(std::move(poll));
  EXPECT_EQ(r.d.ports()["5"]["inputs"], Json::array({1}));
  EXPECT_EQ(r.d.ports()["1"]["outputs"], Json::array({1, 2}));
  // A second write's pause is not cut short by the end of the first one's.
  r.fake.faults(1).delay = 0ms;
  r.d.routingPause = 500ms;
  r.d.toggleOutput(0);
  run(r.d.routeToInput(0));
  r.d.routingPause = 3000ms;
  r.d.toggleOutput(0);
  run(r.d.unlinkSelected());
  EXPECT_FALSE(brelo::test::waitUntil([&] { return !r.d.pauseTimer; }, 1000ms));
}

}  // namespace routing_test
