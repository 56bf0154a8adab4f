// KX-270 writes and saves against loopback switches: routing through the
// keyed queue, a disconnect that never overtakes a route of its output, the
// form fields in order, a rename that keeps a disabled port disabled, the
// coalesced save with one re-login, reboot and logout.
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "fakes/goform_switch_fake.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/read_switches.h"
#include "support/test_support.h"

namespace brelo::kx270 {
namespace writes_test {

namespace {

using test::GoformSwitchFake;
using test::run;
using test::waitUntil;
using test_support::readSwitches;


QString fieldOf(const GoformSwitchFake::FormPost& post, const char* name) {
  for (const auto& f : post.fields)
    if (f.first == QLatin1String(name)) return f.second;
  return {};
}

TEST(Kx270Writes, RoutesGoThroughTheQueueAndADisconnectNeverOvertakesItsOutputsRoute) {
  GoformSwitchFake fake(GoformSwitchFake::loopbackAddresses(QStringLiteral("127.0.112.10"), 2));
  ASSERT_TRUE(fake.listen());
  auto device = readSwitches(fake);
  // Slow answers on the first switch keep its first write running while the others are queued.
  fake.faults(0).delay = std::chrono::milliseconds(300);
  // Output 12 of switch 1 (global 11) and output 13 of switch 2 (global 40).
  EXPECT_TRUE(run(device->sendRouting({{11, 4}})));  // starts at once
  EXPECT_TRUE(run(device->sendRouting({{11, 6}})));  // waits
  EXPECT_TRUE(run(device->sendRouting({{40, 29}})));
  EXPECT_TRUE(device->disconnectOutput(11));  // replaces the waiting route, after the other output
  EXPECT_FALSE(device->ports()["11"].contains("input"));
  EXPECT_EQ(device->ports()["40"]["input"], 29);
  ASSERT_TRUE(waitUntil([&] { return !device->commandQueue()->isProcessing(); }));
  ASSERT_EQ(fake.unit(0).posts.size(), 2);
  EXPECT_EQ(fieldOf(fake.unit(0).posts[0], "portPvid"), "50");
  EXPECT_EQ(fieldOf(fake.unit(0).posts[1], "portPvid"), "1");
  ASSERT_EQ(fake.unit(1).posts.size(), 1);
  QStringList names;
  for (const auto& f : fake.unit(1).posts[0].fields) names << f.first;
  EXPECT_EQ(names, (QStringList{"JUMP", "port", "operateTag", "operateUtag", "portMode", "portPvid", "tagRadio", "tagVlanList",
                                "utagRadio", "untagVlanList"}));
  EXPECT_EQ(fieldOf(fake.unit(1).posts[0], "port"), "13");
  EXPECT_EQ(fieldOf(fake.unit(1).posts[0], "portPvid"), "220");
  EXPECT_EQ(fake.unit(1).ports[12].pvid, 220);
  EXPECT_EQ(fake.unit(0).ports[11].pvid, 1);
  // The next read shows what the switches now hold.
  run(device->getAllSettings(*device));
  EXPECT_FALSE(device->ports()["11"].contains("input"));
  EXPECT_EQ(device->ports()["40"]["input"], 29);
}

// An input the port table holds no record for is routed on VLAN 1, and the
// groups after it are still sent.
TEST(Kx270Writes, ARouteFromAnInputWithoutARecordGoesOnVlan1AndTheLaterGroupsStillGo) {
  GoformSwitchFake fake(GoformSwitchFake::loopbackAddresses(QStringLiteral("127.0.112.17"), 2));
  ASSERT_TRUE(fake.listen());
  auto device = readSwitches(fake);
  ASSERT_FALSE(device->ports().contains("200"));
  // Output 12 of switch 1 (global 11) from no known input, output 13 of
  // switch 2 (global 40) from input 29.
  EXPECT_TRUE(run(device->sendRouting({{11, 200}, {40, 29}})));
  EXPECT_FALSE(device->ports().contains("200")) << "reading the VLAN made a record";
  ASSERT_TRUE(waitUntil([&] { return !device->commandQueue()->isProcessing() && device->commandQueue()->waitingCount() == 0; }));
  ASSERT_EQ(fake.unit(0).posts.size(), 1);
  EXPECT_EQ(fieldOf(fake.unit(0).posts[0], "port"), "12");
  EXPECT_EQ(fieldOf(fake.unit(0).posts[0], "portPvid"), "1");
  EXPECT_EQ(fieldOf(fake.unit(0).posts[0], "untagVlanList"), "1");
  ASSERT_EQ(fake.unit(1).posts.size(), 1);
  EXPECT_EQ(fieldOf(fake.unit(1).posts[0], "port"), "13");
  EXPECT_EQ(fieldOf(fake.unit(1).posts[0], "portPvid"), "220");
}

TEST(Kx270Writes, VlanListsAndNewVlans) {
  GoformSwitchFake fake({QStringLiteral("127.0.112.12")});
  ASSERT_TRUE(fake.listen());
  auto device = readSwitches(fake);
  EXPECT_TRUE(run(device->updatePortVlanCfg(3, 0, 5, {}, {5, 7, 7}, {5})));
  EXPECT_TRUE(run(device->updatePortVlanCfg(4, 0, 0)));
  EXPECT_TRUE(run(device->createVlan({30, 20, 1})));
  ASSERT_EQ(fake.unit(0).posts.size(), 3);
  EXPECT_EQ(fieldOf(fake.unit(0).posts[0], "untagVlanList"), "5");
  EXPECT_EQ(fieldOf(fake.unit(0).posts[0], "tagVlanList"), "7");
  EXPECT_EQ(fieldOf(fake.unit(0).posts[1], "untagVlanList"), "");
  EXPECT_EQ(fieldOf(fake.unit(0).posts[1], "tagVlanList"), "");
  EXPECT_EQ(fake.unit(0).posts[2].body, "JUMP=save%2Fethernet_vlan_basic.asp&operate=1&vlanId=1%2C20%2C30&state=1");
  // Before the first full read nothing is sent.
  Device fresh;
  fresh.item = device->item;
  fresh.init();
  EXPECT_TRUE(run(fresh.updatePortVlanCfg(3, 0, 5)));
  EXPECT_EQ(fake.unit(0).posts.size(), 3);
}

TEST(Kx270Writes, ARenameKeepsADisabledPortDisabled) {
  GoformSwitchFake fake({QStringLiteral("127.0.112.13")});
  fake.unit(0).ports[4].disabled = true;
  ASSERT_TRUE(fake.listen());
  auto device = readSwitches(fake);
  EXPECT_EQ(device->settings()["1"]["save/ethernet_port_cfg.asp"]["data"]["ports"][4]["adminStatus"], "off");
  device->patchPortDescpInSettings(4, QStringLiteral("Rack cam"), 1);
  EXPECT_TRUE(run(device->updatePortName(4, QStringLiteral("Rack cam"))));
  ASSERT_EQ(fake.unit(0).posts.size(), 1);
  EXPECT_EQ(fieldOf(fake.unit(0).posts[0], "portLinkEnable"), "0");
  EXPECT_EQ(fieldOf(fake.unit(0).posts[0], "description"), "Rack cam");
  EXPECT_TRUE(fake.unit(0).ports[4].disabled);
  EXPECT_EQ(fake.unit(0).ports[4].descp, "Rack cam");
  EXPECT_EQ(device->ports()["4"]["descp"], "Rack cam");
  // An enabled port stays enabled.
  EXPECT_TRUE(run(device->updatePortName(5, QStringLiteral("Lectern"))));
  EXPECT_EQ(fieldOf(fake.unit(0).posts[1], "portLinkEnable"), "1");
}

TEST(Kx270Save, RequestsDuringAPassCauseOneMorePassAndAnExpiredSessionOneRelogin) {
  GoformSwitchFake fake(GoformSwitchFake::loopbackAddresses(QStringLiteral("127.0.112.14"), 2));
  ASSERT_TRUE(fake.listen());
  auto device = readSwitches(fake);
  fake.expireSessions(1);
  const int logins = fake.unit(1).logins;
  std::vector<QCoro::Task<bool>> saves;
  for (int i = 0; i < 4; ++i) saves.push_back(device->saveConfiguration());
  int ok = 0;
  for (QCoro::Task<bool>& t : saves) ok += run(std::move(t)) ? 1 : 0;
  EXPECT_EQ(ok, 4);
  EXPECT_EQ(fake.unit(0).saves, 2);
  EXPECT_EQ(fake.unit(1).saves, 2);
  EXPECT_EQ(fake.unit(1).logins, logins + 1);
  // A failing switch: the save says which.
  fake.unit(1).saveStatus = 404;
  EXPECT_FALSE(run(device->saveConfig()));
  EXPECT_EQ(device->lastSaveError.value_or(QString()),
            QStringLiteral("Failed to save configuration for switch 2 (") + fake.address(1) + QLatin1Char(')'));
  // The save waits for queued writes.
  run(device->sendRouting({{11, 3}}));
  run(device->sendRouting({{12, 4}}));
  fake.unit(1).saveStatus = 200;
  const int posts = fake.unit(0).posts.size();
  EXPECT_TRUE(run(device->saveWhenQueueDrained()));
  ASSERT_GE(fake.unit(0).posts.size(), posts + 3);
  EXPECT_EQ(fake.unit(0).posts.last().path, "/goform/setConfig");
}

TEST(Kx270Save, RebootAndLogout) {
  GoformSwitchFake fake(GoformSwitchFake::loopbackAddresses(QStringLiteral("127.0.112.16"), 2));
  ASSERT_TRUE(fake.listen());
  auto device = readSwitches(fake);
  EXPECT_TRUE(device->reboot());
  EXPECT_TRUE(waitUntil([&] { return fake.unit(0).reboots == 1 && fake.unit(1).reboots == 1; }));
  EXPECT_EQ(run(device->logout()), 1);
  EXPECT_TRUE(device->sessionCookies.empty());
  // No switch to ask: the reboot did not happen.
  Device none;
  none.item.ipaddr = fake.address(0);
  none.settings()["options"]["switches"] = Json::array({Json{{"switchId", 1}, {"ipaddr", ""}}});
  EXPECT_FALSE(none.reboot());
  none.settings()["options"]["switches"] = Json::array({Json{{"switchId", "x"}, {"ipaddr", fake.address(0)}}});
  EXPECT_FALSE(none.reboot());
  Device demo;
  demo.item.ipaddr = QStringLiteral("999.999.999.999");
  demo.init();
  EXPECT_TRUE(demo.reboot());
  EXPECT_EQ(run(demo.logout()), 1);
  EXPECT_TRUE(run(demo.saveConfig()));
}

}  // namespace
}  // namespace writes_test
}  // namespace brelo::kx270
