// The KX-270 status read against loopback switches: sessions made and
// renewed once, the port page from the second read on, the page data and
// the port table as the switches report them, and no secret kept.
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "fakes/goform_switch_fake.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/parser.h"
#include "support/test_support.h"

namespace brelo::kx270 {
namespace status_read_test {

namespace {

using test::GoformSwitchFake;
using test::run;

std::unique_ptr<Device> twoSwitchDevice(const GoformSwitchFake& fake) {
  auto device = std::make_unique<Device>();
  device->loginPause = std::chrono::milliseconds(0);
  device->item.ipaddr = fake.address(0);
  device->item.username = fake.user;
  device->item.password = fake.password;
  DeviceItem& item = device->item;
  const Json doc{{"options",
                  {{"switches", Json::array({Json{{"switchId", 1}, {"ipaddr", fake.address(0)}, {"portCount", 24}},
                                             Json{{"switchId", 2}, {"ipaddr", " " + fake.address(1).toStdString() + " "}, {"portCount", 24}}})},
                   {"switchCount", 2}}}};
  item.portnamelist = jsonEncode(doc);
  device->init();
  return device;
}

int requestsTo(const GoformSwitchFake& fake, int unit, const QString& what) {
  int n = 0;
  for (const test::FakeRequestRecord& r : fake.logOf(unit))
    if (r.what.contains(what)) ++n;
  return n;
}

TEST(Kx270StatusRead, TwoSwitchesAreReadWithOneLoginEachAndThePortPageFromTheSecondRead) {
  GoformSwitchFake fake(GoformSwitchFake::loopbackAddresses(QStringLiteral("127.0.112.1"), 2));
  fake.route(0, 12, 3);
  fake.route(1, 13, 1);
  fake.unit(1).ports[0].descp = QStringLiteral("Lectern PC");
  ASSERT_TRUE(fake.listen());
  auto device = twoSwitchDevice(fake);
  run(device->getAllSettings(*device));
  EXPECT_TRUE(device->settingsLoaded);
  EXPECT_EQ(fake.unit(0).logins, 1);
  EXPECT_EQ(fake.unit(1).logins, 1);
  EXPECT_EQ(requestsTo(fake, 1, QStringLiteral("ethernet_port_cfg")), 0);
  // 28 ports each: the second switch starts at 28.
  EXPECT_EQ(device->ports().size(), 56u);
  EXPECT_EQ(device->ports()["11"]["input"], 2);
  EXPECT_EQ(device->ports()["40"]["input"], 28);
  EXPECT_EQ(device->settings()["1"]["goform/getVlanCfg"]["data"]["ports"][2]["adminVlans"], "30UP");
  EXPECT_EQ(device->settings()["1"]["goform/getVlanCfg"]["data"]["ports"][11]["adminVlans"], "30UP");
  run(device->getAllSettings(*device));
  EXPECT_EQ(requestsTo(fake, 1, QStringLiteral("ethernet_port_cfg")), 1);
  EXPECT_EQ(device->ports()["28"]["descp"], "Lectern PC");
  EXPECT_EQ(device->ports()["28"]["linkup"], true);
  EXPECT_EQ(fake.unit(1).logins, 1);
  // Nothing of the session reaches the record or the log.
  for (const char* key : {"1", "2"}) EXPECT_FALSE(device->settings()[key].contains("/save/ethernet_vlan_portCfg.asp")) << key;
  EXPECT_FALSE(device->item.portnamelist.contains(QLatin1String("SESSIONID")));
  EXPECT_FALSE(DebugLog::contains("S1x"));
  EXPECT_FALSE(DebugLog::contains(fake.password));
}

TEST(Kx270StatusRead, AnExpiredSessionIsRenewedOnceAndARejectedSwitchKeepsItsData) {
  GoformSwitchFake fake(GoformSwitchFake::loopbackAddresses(QStringLiteral("127.0.112.3"), 2));
  ASSERT_TRUE(fake.listen());
  auto device = twoSwitchDevice(fake);
  run(device->getAllSettings(*device));
  fake.expireSessions(1);
  fake.route(1, 14, 2);
  run(device->getAllSettings(*device));
  EXPECT_EQ(fake.unit(1).logins, 2);
  EXPECT_EQ(fake.unit(0).logins, 1);
  EXPECT_EQ(device->ports()["41"]["input"], 29);
  // Wrong credentials now: the re-login fails, the switch keeps what it had.
  fake.expireSessions(1);
  fake.password = QStringLiteral("changed");
  fake.route(1, 14, 3);
  const int requests = fake.logOf(1).size();
  run(device->getAllSettings(*device));
  EXPECT_EQ(device->ports()["41"]["input"], 29);
  EXPECT_EQ(fake.unit(1).logins, 2);
  // The VLAN read and the port page each: the rejected request and one login, no repeat.
  EXPECT_EQ(fake.logOf(1).size(), requests + 4);
  EXPECT_TRUE(DebugLog::contains("notAuth detected for switch 2 (VLAN config)"));
}

TEST(Kx270StatusRead, TheRecordFollowsTheDocumentAfterEveryRead) {
  GoformSwitchFake fake(GoformSwitchFake::loopbackAddresses(QStringLiteral("127.0.180.1"), 2));
  ASSERT_TRUE(fake.listen());
  auto device = twoSwitchDevice(fake);
  run(device->getAllSettings(*device));
  run(device->getAllSettings(*device));
  const auto recorded = [&] { return jsonDecode(device->item.portnamelist); };
  EXPECT_EQ(recorded(), device->settings());
  // A port renamed on the switch reaches the record at the next read.
  fake.unit(1).ports[2].descp = QStringLiteral("Rear projector");
  run(device->getAllSettings(*device));
  EXPECT_EQ(device->settings()["2"]["save/ethernet_port_cfg.asp"]["data"]["ports"][2]["descp"], "Rear projector");
  EXPECT_EQ(recorded(), device->settings());
  // A record text replaced from outside is written again, though the document did not change.
  device->item.portnamelist = QStringLiteral("{}");
  device->item.modenamelist.clear();
  run(device->getAllSettings(*device));
  EXPECT_EQ(recorded(), device->settings());
  EXPECT_EQ(jsonDecode(device->item.modenamelist), device->modes());
  // A change made in the document between reads is written too.
  device->settings()["options"]["filterMode"] = "Inputs";
  run(device->getAllSettings(*device));
  EXPECT_EQ(recorded()["options"]["filterMode"], "Inputs");
}

// Switches that answer as before: each read path holds what the switch said
// again after the poll, also where it was edited here since the last one (a
// number of the same value as another type included); a changed answer is
// read as it is now.
TEST(Kx270StatusRead, RepliesAsBeforeReplaceLocalEditsOfTheirPaths) {
  GoformSwitchFake fake(GoformSwitchFake::loopbackAddresses(QStringLiteral("127.0.180.11"), 2));
  fake.route(0, 12, 3);
  ASSERT_TRUE(fake.listen());
  auto device = twoSwitchDevice(fake);
  run(device->getAllSettings(*device));
  run(device->getAllSettings(*device));
  const Json answered = device->settings();
  const Json ports = device->ports();
  const char* paths[] = {pages::kVlanCfg, pages::kVlanPortCfg, pages::kPortCfg};
  Json& doc = device->settings();
  doc["1"][pages::kVlanCfg]["data"]["ports"][2]["adminVlans"] = "1UP";
  doc["1"][pages::kVlanPortCfg]["data"]["ports"][0] = Json::object();
  doc["2"][pages::kPortCfg]["data"]["ports"][1]["descp"] = "Edited here";
  doc["2"].erase(pages::kVlanCfg);
  Json& first = doc["2"][pages::kVlanPortCfg]["data"]["ports"][0];
  for (auto it = first.begin(); it != first.end(); ++it)
    if (it->is_number_integer()) *it = static_cast<double>(it->get<int>());
  device->ports()["3"]["descp"] = "Edited here";
  run(device->getAllSettings(*device));
  for (const char* id : {"1", "2"})
    for (const char* path : paths)
      EXPECT_EQ(jsonEncode(device->settings()[id][path]), jsonEncode(answered[id][path])) << id << path;
  EXPECT_EQ(device->ports(), ports);
  EXPECT_EQ(device->item.portnamelist, jsonEncode(device->settings()));
  ASSERT_NE(device->ports()["40"].value("input", -1), 28);
  fake.unit(1).ports[2].descp = QStringLiteral("Rear projector");
  fake.route(1, 13, 1);
  run(device->getAllSettings(*device));
  EXPECT_EQ(device->settings()["2"][pages::kPortCfg]["data"]["ports"][2]["descp"], "Rear projector");
  EXPECT_EQ(device->ports()["40"]["input"], 28);
}

TEST(Kx270StatusRead, ABadSwitchRecordEndsTheReadAfterTheSwitchesBeforeIt) {
  GoformSwitchFake fake(GoformSwitchFake::loopbackAddresses(QStringLiteral("127.0.112.9"), 2));
  ASSERT_TRUE(fake.listen());
  auto device = twoSwitchDevice(fake);
  device->settings()["options"]["switches"][1]["switchId"] = "2";
  DebugLog::clearRecent();
  run(device->getAllSettings(*device));
  EXPECT_EQ(fake.unit(0).logins, 1) << "switch 1 comes before the bad record and is read";
  EXPECT_GT(requestsTo(fake, 0, QStringLiteral("getVlanCfg")), 0);
  EXPECT_TRUE(fake.logOf(1).isEmpty());
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Error in getAllSettings: switchId \"2\" is not an integer")));
  EXPECT_TRUE(device->settingsLoaded);
}

TEST(Kx270StatusRead, TheDemoAndTheNoAddressMarkerSendNothing) {
  for (const char* address : {"999.999.999.999", "000.000.000.000"}) {
    Device device;
    device.item.ipaddr = QLatin1String(address);
    device.init();
    const int before = device.refresh.value();
    run(device.getAllSettings(device));
    EXPECT_TRUE(device.settingsLoaded);
    EXPECT_EQ(device.refresh.value(), before + 1);
    EXPECT_TRUE(device.item.portnamelist.isEmpty()) << address;
  }
}

}  // namespace
}  // namespace status_read_test
}  // namespace brelo::kx270
