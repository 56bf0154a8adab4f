#include <gtest/gtest.h>

#include "feature/devices/kx709/settings_logic.h"
#include "kx709_fixture.h"

using namespace kx709_test;
using namespace brelo::kx709;
using brelo::test::run;
using brelo::test::waitUntil;

namespace settings_logic_test {

TEST(Kx709SettingsPage, OpensOnTheStoredValues) {
  OfflineDevice o;
  Device& d = *o.device;
  d.settings()["scanParams"].erase("pollingInterval");
  SettingsLogic fresh(o.device);
  EXPECT_EQ(fresh.title(), "Lobby AV Settings");
  EXPECT_EQ(fresh.intervalIndex(), 0);
  EXPECT_EQ(fresh.intervalSeconds(), 5);
  EXPECT_EQ(fresh.modeIndex(), 1) << "the constructor's Telnet";
  EXPECT_EQ(fresh.rebootTarget(), "All");

  d.settings()["scanParams"]["pollingInterval"] = 25;
  d.settings()["networkControlMode"] = "serial";
  SettingsLogic stored(o.device);
  EXPECT_EQ(stored.intervalIndex(), 8);
  EXPECT_EQ(stored.modeIndex(), 0) << "an unknown mode shows TCP";
  d.settings()["scanParams"]["pollingInterval"] = 11;
  EXPECT_EQ(SettingsLogic(o.device).intervalIndex(), -1);
}

TEST(Kx709SettingsPage, SwitchesWriteTheScanParametersAndStore) {
  OfflineDevice o(false);
  o.add("rx", 1, "A", "10.0.0.1");
  o.add("tx", 1, "B", "10.0.0.2");
  o.record("rx", 0)["connected"] = false;
  Device& d = *o.device;
  d.settings()["scanParams"]["resumePolling"] = 1;
  SettingsLogic s(o.device);
  s.setPolling(true);
  EXPECT_TRUE(s.polling());
  EXPECT_EQ(d.settings()["scanParams"]["resumePolling"], 0);
  EXPECT_EQ(o.record("rx", 0)["connected"], true);
  ASSERT_TRUE(waitUntil([&] { return o.saved.size() == 1; }, 2s));

  s.setIntervalPosition(6.4);
  EXPECT_EQ(d.settings()["scanParams"]["pollingInterval"], 15);
  EXPECT_EQ(s.intervalSeconds(), 15);

  d.discoveredUnits = Json::array({unitRecord(3, "IPRX", "10.0.0.3", "rx")});
  d.udpDiscoveryExhausted = true;
  s.setDiscovery(false);
  EXPECT_TRUE(d.discoveredUnits.empty());
  EXPECT_TRUE(d.udpDiscoveryExhausted) << "turning discovery off does not reopen the window";
  d.discoveredUnits = Json::array({unitRecord(3, "IPRX", "10.0.0.3", "rx")});
  s.setDiscovery(true);
  EXPECT_TRUE(d.discoveredUnits.empty());
  EXPECT_FALSE(d.udpDiscoveryExhausted);
  EXPECT_EQ(d.settings()["scanParams"]["discovery"], 1);
  // Discovery was off already: that store found nothing changed.
  ASSERT_TRUE(waitUntil([&] { return o.saved.size() == 3; }, 2s));
}

TEST(Kx709SettingsPage, ProtocolButtonStoresAndOpensTheListenerEvenWhenAlreadyChosen) {
  OfflineDevice o(false);
  o.device->replyPort = 0;
  SettingsLogic s(o.device);
  s.setMode(0);
  EXPECT_EQ(o.device->settings()["networkControlMode"], "tcp");
  ASSERT_TRUE(waitUntil([&] { return o.device->tcpReplyServerListening() && o.saved.size() == 1; }, 2s));
  run(o.device->closeTcpReplyServer());
  s.setMode(0);
  ASSERT_TRUE(waitUntil([&] { return o.device->tcpReplyServerListening(); }, 2s));
  EXPECT_EQ(s.modeIndex(), 0);
  run(o.device->closeTcpReplyServer());
}

TEST(Kx709SettingsPage, RebootQueuesAFrameAndATelnetLinePerTargetUnit) {
  OfflineDevice o;  // demo: the run sends nothing, the entries stay queued
  o.add("rx", 1, "A", "10.0.0.1");
  o.add("rx", 2, "B", "10.0.0.2");
  o.add("tx", 1, "C", "10.0.0.3");
  o.add("tx", 2, "Both", "10.0.0.1");
  o.device->units("tx").erase(1);
  Device& d = *o.device;
  SettingsLogic s(o.device);
  const QList<RebootChoice> choices = s.rebootChoices();
  ASSERT_EQ(choices.size(), 6);
  EXPECT_EQ(choices[0].label, "All Devices");
  EXPECT_EQ(choices[3].label, "rx: A | 10.0.0.1");
  EXPECT_EQ(choices[5].target, "10.0.0.3");

  s.reboot();
  ASSERT_EQ(d.tcpQueue.size(), 6);
  const QStringList ips = {d.tcpQueue[0].ip, d.tcpQueue[2].ip, d.tcpQueue[4].ip};
  EXPECT_EQ(ips, (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
  EXPECT_EQ(d.tcpQueue[0].port, 9001);
  EXPECT_FALSE(d.tcpQueue[0].frame.isEmpty());
  EXPECT_EQ(d.tcpQueue[1].port, 9999);
  EXPECT_EQ(d.tcpQueue[1].telnetCommand, "reboot");
  EXPECT_TRUE(d.tcpQueue[1].caller.isEmpty());
  EXPECT_EQ(o.record("tx", 0)["connected"], false);

  d.tcpQueue.clear();
  s.setRebootTarget(QStringLiteral("10.0.0.77"));
  s.reboot();
  EXPECT_TRUE(d.tcpQueue.isEmpty());

  o.add("tx", 5, "Shared", "10.0.0.2");
  s.setRebootTarget(QStringLiteral("10.0.0.2"));
  EXPECT_EQ(s.rebootUnits(), QList<UnitRef>{(UnitRef{QStringLiteral("rx"), 2})});
  s.setRebootTarget(QStringLiteral("All TX"));
  EXPECT_EQ(s.rebootUnits().size(), 2);
}

TEST(Kx709SettingsPage, InterfaceChoiceIsStoredAfterItWasApplied) {
  FakeNics nics;
  OfflineDevice o(false);
  SettingsLogic s(o.device);
  o.device->udpDiscoveryExhausted = true;
  run(s.chooseInterface(QStringLiteral("127.0.0.1")));
  EXPECT_EQ(o.device->settings()["scanParams"]["bindLocalIp"], "127.0.0.1");
  EXPECT_FALSE(o.device->udpDiscoveryExhausted);
  ASSERT_EQ(o.saved.size(), 1u);
  EXPECT_TRUE(o.saved[0].savemodelist.contains(QStringLiteral("\"bindLocalIp\":\"127.0.0.1\"")));
  run(s.chooseInterface(std::nullopt));
  EXPECT_EQ(o.device->settings()["scanParams"]["bindLocalIp"], "");
  EXPECT_FALSE(s.bindAddress());
}

}  // namespace settings_logic_test
