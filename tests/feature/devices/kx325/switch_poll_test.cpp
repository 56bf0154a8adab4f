#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/secret_store.h"
#include "fakes/poe_switch_fake.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "support/test_support.h"

using namespace std::chrono_literals;
using brelo::Json;
using brelo::kx325::Device;
using brelo::test::PoeSwitchFake;
using brelo::test::run;

namespace switch_poll_test {

namespace {

// A two-switch KX-254 router (24 + 24 ports) on 127.0.74.1 and .2; switch 2
// has a login of its own, switch 1 none (it uses the record's).
struct RouterBench {
  RouterBench() : fake(PoeSwitchFake::loopbackAddresses(QStringLiteral("127.0.74.1"), 2)) {
    fake.unit(0).user = QStringLiteral("admin");
    fake.unit(0).password = QStringLiteral("rec-pass");
    fake.unit(1).user = QStringLiteral("sw2");
    fake.unit(1).password = QStringLiteral("sw2-pass");
    fake.unit(0).poeState = QList<int>(24, 1);
    fake.unit(1).poeState = QList<int>(24, 2);
    fake.unit(0).vlans[101] = {0b110001u, 0u};  // ports 1, 5, 6
    fake.unit(1).vlans[101] = {0b100u, 0u};     // port 3
    device.item.id = 3;
    device.item.kxId = QStringLiteral("254");
    device.item.ipaddr = fake.address(0);
    device.item.username = QStringLiteral("admin");
    device.item.password = QStringLiteral("rec-pass");
    device.poeSettle = 50ms;
    device.init();
    Json& s = device.settings();
    s["settings"]["switchCount"] = 2;
    s["settings"]["routingEnabled"] = true;
    s["settings"]["inputs"] = Json::array({Json::object({{"portNumber", 1}, {"position", 0}, {"vid", 101}, {"switchId", "1"},
                                                         {"type", "Tx"}, {"inputs", Json::array()}, {"outputs", Json::array()}})});
    s["settings"]["outputs"] = Json::array();
    s["1"]["settings"]["username"] = "";
    s["1"]["settings"]["password"] = "";
    s["2"] = Json::object({{"settings", Json::object({{"switchId", "2"}, {"switchPortCount", 24}, {"switchIp", fake.address(1)},
                                                      {"username", "sw2"}, {"password", "sw2-pass"}})}});
    Json& p = device.ports();
    p["1"]["type"] = "Tx";
    p["1"]["position"] = 0;
    p["5"]["type"] = "Rx";
    p["5"]["position"] = 0;
    p["6"]["type"] = "Rx";
    p["6"]["position"] = 1;
    for (int k = 1; k <= 24; ++k) {
      p[std::to_string(24 + k)] = p[std::to_string(k)];
      p[std::to_string(24 + k)]["switchId"] = "2";
      p[std::to_string(24 + k)]["type"] = nullptr;
      p[std::to_string(24 + k)]["position"] = nullptr;
      p[std::to_string(24 + k)]["name"] = std::to_string(200 + k);
    }
    p["27"]["type"] = "Rx";
    p["27"]["position"] = 2;
  }

  PoeSwitchFake fake;
  Device device;
};

}  // namespace

TEST(Kx325Poll, ReadsEverySwitchWithItsOwnLoginAndDerivesTheRouting) {
  RouterBench b;
  ASSERT_TRUE(b.fake.listen());
  run(b.device.getAllSettings());
  const Json& p = b.device.ports();
  EXPECT_EQ(p["1"]["poeEnabled"], true);
  EXPECT_EQ(p["25"]["poeEnabled"], false);  // switch 2 has every port off
  EXPECT_EQ(p["1"]["outputs"], Json::array({0, 1, 2}));
  EXPECT_EQ(p["27"]["inputs"], Json::array({0}));
  EXPECT_EQ(b.device.refresh.value(), 1);
  EXPECT_FALSE(b.device.item.modenamelist.isEmpty());
  // Both switches were asked with their own credentials and nothing was refused.
  for (const auto& r : b.fake.log()) EXPECT_EQ(r.outcome, brelo::test::FakeOutcome::answered);
  // The poll's own login, then a login and a read for the PoE summary and the VLAN page.
  EXPECT_EQ(b.fake.unit(1).logins, 3);
  EXPECT_EQ(b.fake.logOf(1).size(), 5);

  // The next poll reads only the VLAN pages.
  b.fake.clearLog();
  run(b.device.getAllSettings());
  for (const auto& r : b.fake.log()) EXPECT_FALSE(r.what.contains(QStringLiteral("poe_summary")));
}

TEST(Kx325Poll, APollEmptiesTheReceiversEntriesOfTheRouter) {
  RouterBench b;
  ASSERT_TRUE(b.fake.listen());
  // A receiver that an earlier routing left in the router's entries.
  b.device.settings()["settings"]["outputs"] = Json::array({Json::object(
      {{"portNumber", 5}, {"position", 0}, {"switchId", "1"}, {"type", "Rx"}, {"inputs", Json::array({0})}, {"outputs", Json::array()}})});
  run(b.device.getAllSettings());
  EXPECT_EQ(b.device.settings()["settings"]["outputs"][0]["inputs"], Json::array());
  EXPECT_EQ(b.device.ports()["5"]["inputs"], Json::array({0}));  // the routing is in the port records
  const Json stored = brelo::jsonDecode(b.device.item.modenamelist);
  EXPECT_EQ(stored["settings"]["outputs"][0]["inputs"], Json::array());
}

TEST(Kx325Poll, APageWithoutItsScriptBlockKeepsThePreviousCapture) {
  RouterBench b;
  ASSERT_TRUE(b.fake.listen());
  b.fake.unit(1).scriptBlocks = false;
  b.device.settings()["2"]["/en/poe_summary.htm"] = Json::object({{"port_poe_state", Json::array({1})}});
  run(b.device.getAllSettings());
  EXPECT_EQ(b.device.settings()["2"]["/en/poe_summary.htm"]["port_poe_state"], Json::array({1}));
  EXPECT_EQ(b.device.ports()["25"]["poeEnabled"], true);
}

TEST(Kx325Poll, ARefusedLoginLeavesTheStateWhole) {
  RouterBench b;
  ASSERT_TRUE(b.fake.listen());
  b.fake.unit(1).loginStatus = 401;
  const Json before = b.device.settings()["2"];
  run(b.device.getAllSettings());
  EXPECT_EQ(b.device.settings()["2"], before);
  EXPECT_EQ(b.device.ports()["1"]["outputs"], Json::array({0, 1}));  // switch 1 still read
}

TEST(Kx325Writes, PoeGoesToTheNamedSwitchWithItsLogin) {
  RouterBench b;
  ASSERT_TRUE(b.fake.listen());
  brelo::DebugLog::clearRecent();
  EXPECT_TRUE(run(b.device.setPoe(5, true, 1)));
  EXPECT_TRUE(brelo::DebugLog::contains(QStringLiteral("body: PortPoeState=1&PortPoePri=1&PortPoeLegacy=2&port_list=5")));
  EXPECT_TRUE(run(b.device.batchSetPoe({3, 4, 9}, false, 0)));
  const auto w = b.fake.writesTo(QStringLiteral("/en/poe_set.cgi"));
  ASSERT_EQ(w.size(), 2);
  EXPECT_EQ(w[0].unit, 1);
  EXPECT_EQ(w[0].form.at(QStringLiteral("port_list")), QStringLiteral("5"));
  EXPECT_EQ(w[0].form.at(QStringLiteral("PortPoeState")), QStringLiteral("1"));
  EXPECT_EQ(w[0].cookieUser, QStringLiteral("sw2"));
  EXPECT_EQ(w[0].host, b.fake.address(1));
  EXPECT_EQ(w[1].unit, 0);
  EXPECT_EQ(w[1].form.at(QStringLiteral("port_list")), QStringLiteral("3,4,9"));
  EXPECT_EQ(w[1].cookieUser, QStringLiteral("admin"));  // switch 1 has no login of its own
  EXPECT_EQ(b.fake.unit(1).poeState[4], 1);
  EXPECT_EQ(b.fake.unit(0).poeState[8], 2);
  EXPECT_TRUE(b.device.pauseTimer);
  EXPECT_TRUE(brelo::test::waitUntil([&] { return !b.device.pauseTimer; }, 2s));
}

TEST(Kx325Writes, RebootGoesToEverySwitchWithItsOwnLoginAndIsTrueOnlyWhenEverySwitchTookIt) {
  RouterBench b;
  ASSERT_TRUE(b.fake.listen());
  // Switch 2 has a login of its own and refuses the router's.
  EXPECT_TRUE(run(b.device.reboot()));
  const auto w = b.fake.writesTo(QStringLiteral("/en/reset.asp"));
  ASSERT_EQ(w.size(), 2);
  const QString users[] = {QStringLiteral("admin"), QStringLiteral("sw2")};
  const QString passwords[] = {QStringLiteral("rec-pass"), QStringLiteral("sw2-pass")};
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(w[s].unit, s);
    EXPECT_EQ(w[s].cookieUser, users[s]);
    EXPECT_EQ(w[s].cookiePassword, passwords[s]);
    EXPECT_EQ(w[s].host, b.fake.address(s));
    EXPECT_EQ(w[s].form.at(QStringLiteral("act")), QStringLiteral("warm"));
  }
  // Each switch was logged in to at its own address.
  EXPECT_EQ(b.fake.unit(0).logins, 1);
  EXPECT_EQ(b.fake.unit(1).logins, 1);
  b.fake.unit(0).rebootStatus = 500;
  EXPECT_FALSE(run(b.device.reboot()));
  b.fake.unit(0).rebootStatus = 200;
  b.fake.unit(1).rebootStatus = 403;
  EXPECT_FALSE(run(b.device.reboot()));
  // A switch that refuses its own login fails the restart too.
  b.fake.unit(1).rebootStatus = 200;
  b.fake.unit(1).password = QStringLiteral("changed");
  EXPECT_FALSE(run(b.device.reboot()));
}

TEST(Kx325Writes, SaveGoesToEverySwitchWithItsOwnLogin) {
  RouterBench b;
  ASSERT_TRUE(b.fake.listen());
  run(b.device.saveConfig());
  const auto w = b.fake.writesTo(QStringLiteral("/en/save_config.cgi"));
  ASSERT_EQ(w.size(), 2);
  EXPECT_EQ(w[0].unit, 0);
  EXPECT_EQ(w[1].unit, 1);
  EXPECT_EQ(w[1].cookieUser, QStringLiteral("sw2"));
  EXPECT_EQ(w[1].host, b.fake.address(1));
  EXPECT_TRUE(w[0].form.count(QStringLiteral("CCMD")));
}

TEST(Kx325Init, NewRecordsOpenWithOneSwitchOfTheirPorts) {
  for (const auto& [kx, count] : std::vector<std::pair<const char*, int>>{{"325", 24}, {"254", 48}}) {
    Device d;
    d.item.kxId = QString::fromLatin1(kx);
    d.item.ipaddr = QStringLiteral("127.0.74.9");
    d.init();
    EXPECT_EQ(d.portCount, count);
    EXPECT_EQ(d.ports().size(), static_cast<size_t>(count));
    EXPECT_EQ(d.ports()["1"]["name"], "101");
    EXPECT_EQ(d.ports()["1"]["poeEnabled"], true);
    EXPECT_EQ(d.ports()["1"]["powerDraw"], true);
    EXPECT_EQ(d.settings()["settings"]["routingEnabled"], false);
  }
  // A stored port map with no settings document keeps the map and gets the constructor's document.
  Device d;
  d.item.kxId = QStringLiteral("325");
  d.item.portnamelist = QStringLiteral(R"({"1":{"switchId":"1","portNumber":1,"name":"Cam"}})");
  d.init();
  EXPECT_EQ(d.ports()["1"]["name"], "Cam");
  EXPECT_EQ(d.settings()["settings"]["switchCount"], 0);
}

TEST(Kx325Record, SwitchPasswordsAreStoredSealedAndNeverLogged) {
  brelo::DebugLog::clearRecent();
  RouterBench b;
  ASSERT_TRUE(b.fake.listen());
  run(b.device.getAllSettings());
  const QString stored = b.device.item.modenamelist;
  EXPECT_FALSE(stored.contains(QStringLiteral("sw2-pass")));
  EXPECT_TRUE(stored.contains(QLatin1String(brelo::SecretStore::kMarker)));
  for (const QString& line : brelo::DebugLog::recent()) {
    EXPECT_FALSE(line.contains(QStringLiteral("sw2-pass"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("rec-pass"))) << line.toStdString();
  }
  // The record opens again with the plain password in memory.
  Device again;
  again.item = b.device.item;
  again.init();
  EXPECT_EQ(again.loginFor(QStringLiteral("2")).password, QStringLiteral("sw2-pass"));
  EXPECT_EQ(again.settings()["2"]["settings"]["password"], "sw2-pass");
}

TEST(Kx325Writes, VlansAreCreatedOnEachSwitchAndJoinedOnTheirOwn) {
  RouterBench b;
  ASSERT_TRUE(b.fake.listen());
  b.device.vlanJobGap = 20ms;
  b.fake.unit(0).vlans.clear();
  Json doc = b.device.settings();
  doc["settings"]["inputs"] = Json::array({Json::object({{"portNumber", 3}, {"vid", 103}, {"switchId", "1"}}),
                                           Json::object({{"portNumber", 1}, {"vid", 201}, {"switchId", "2"}})});
  const auto results = run(b.device.setupSwitchVlans(b.device.loginFor(QStringLiteral("1")), QStringLiteral("1"), doc));
  EXPECT_EQ(results, (QList<bool>{true, true}));
  const auto created = b.fake.writesTo(QStringLiteral("/clientcookie/vlan_create.cgi"));
  ASSERT_EQ(created.size(), 2);
  EXPECT_EQ(created[0].form.at(QStringLiteral("MskLow")), QStringLiteral("0x00000004"));
  EXPECT_EQ(created[0].form.at(QStringLiteral("MskHi")), QStringLiteral("0x00000000"));
  EXPECT_EQ(created[0].form.at(QStringLiteral("is_range")), QStringLiteral("0"));
  EXPECT_EQ(created[1].form.at(QStringLiteral("MskLow")), QStringLiteral("0x00000000"));
  const auto modified = b.fake.writesTo(QStringLiteral("/en/vlan_modify.cgi"));
  ASSERT_EQ(modified.size(), 1);
  EXPECT_EQ(modified[0].form.at(QStringLiteral("VID")), QStringLiteral("103"));
  EXPECT_EQ(b.fake.unit(0).vlans[103], (std::pair<quint32, quint32>{4u, 0u}));
  EXPECT_EQ(b.fake.unit(0).vlans[201], (std::pair<quint32, quint32>{0u, 0u}));
  // A switch that refuses the login reports each VLAN as not created.
  b.fake.unit(1).loginStatus = 403;
  const auto refused = run(b.device.setupSwitchVlans(b.device.loginFor(QStringLiteral("2")), QStringLiteral("2"), doc));
  EXPECT_EQ(refused, (QList<bool>{false, false}));
  // The demo address sends nothing and answers 128 successes.
  b.fake.clearLog();
  brelo::kx325::SwitchLogin demo{QStringLiteral("999.999.999.999"), QString(), QString()};
  EXPECT_EQ(run(b.device.setupSwitchVlans(demo, QStringLiteral("1"), doc)), QList<bool>(128, true));
  EXPECT_TRUE(b.fake.log().isEmpty());

}

TEST(Kx325Writes, TheVlanCreateCookieCarriesBothMasksAroundAnEncodedComma) {
  RouterBench b;
  ASSERT_TRUE(b.fake.listen());
  b.device.vlanJobGap = 20ms;
  Json doc = b.device.settings();
  doc["settings"]["inputs"] = Json::array({Json::object({{"portNumber", 3}, {"vid", 103}, {"switchId", "1"}}),
                                           Json::object({{"portNumber", 1}, {"vid", 201}, {"switchId", "2"}}),
                                           Json::object({{"portNumber", 40}, {"vid", 140}, {"switchId", "1"}})});
  run(b.device.setupSwitchVlans(b.device.loginFor(QStringLiteral("1")), QStringLiteral("1"), doc));
  const auto created = b.fake.writesTo(QStringLiteral("/clientcookie/vlan_create.cgi"));
  ASSERT_EQ(created.size(), 3);
  EXPECT_EQ(created[0].cookieHeader.toStdString(),
            std::string("ItemName=undefined; UserNameUrl=admin; SelectMenu=pic_network; userName=admin; password=rec-pass; "
                        "globalLangCode=en; vldcode=; BeforeTimeoutUrl=en/vlan_create.htm; VID_VALUE=103; VALUE_DEC=103; "
                        "is_range_VALUE=0; Msk_VALUE=4%2C0"));
  const std::vector<std::pair<int, const char*>> masks = {{0, "4%2C0"}, {1, "0%2C0"}, {2, "0%2C128"}};
  for (const auto& [job, mask] : masks) {
    EXPECT_TRUE(created[job].cookieHeader.endsWith(QStringLiteral("; Msk_VALUE=") + QLatin1String(mask)))
        << created[job].cookieHeader.toStdString();
    EXPECT_EQ(created[job].cookieHeader.count(QStringLiteral("rec-pass")), 1) << job;  // in "password" only
  }
}

}  // namespace switch_poll_test
