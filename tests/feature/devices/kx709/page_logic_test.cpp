#include <gtest/gtest.h>

#include "feature/devices/kx709/page_logic.h"
#include "kx709_fixture.h"

using namespace kx709_test;
using namespace brelo::kx709;
using brelo::test::run;

namespace page_logic_test {

namespace {

Json group(int id, const char* name, std::initializer_list<int> receivers) {
  Json g = Json::object();
  g["id"] = id;
  g["name"] = name;
  g["color"] = "Red";
  g["icon"] = "Bed";
  g["receivers"] = Json::array();
  for (int r : receivers) g["receivers"].push_back(r);
  return g;
}

}  // namespace

TEST(Kx709DevicesPage, SharedTransmitterGroupIdsAreConflictsAndWinOverTheSelection) {
  OfflineDevice o;
  o.add("tx", 1, "Cam A", "10.0.0.1", 3);
  o.add("tx", 2, "Cam B", "10.0.0.2", 3);
  o.add("tx", 3, "Cam C", "10.0.0.3", -1);
  o.add("tx", 4, "Cam D", "10.0.0.4", -1);
  o.add("rx", 1, "Bar TV", "10.0.0.5", 3);
  Device& d = *o.device;

  CardView a = cardView(d, o.record("tx", 0), 0);
  EXPECT_EQ(a.color, TileColor::error);
  EXPECT_TRUE(a.conflict);
  EXPECT_EQ(d.groupIdConflicts, QList<int>{3});
  EXPECT_EQ(cardView(d, o.record("tx", 2), 2).color, TileColor::primaryContainer) << "-1 is never a conflict";
  EXPECT_FALSE(cardView(d, o.record("tx", 2), 2).conflict);
  const CardView r = cardView(d, o.record("rx", 0), 0);
  EXPECT_EQ(r.color, TileColor::primaryContainer);
  EXPECT_FALSE(r.conflict);
  EXPECT_TRUE(d.groupIdConflicts.isEmpty()) << "a receiver card leaves no conflict behind";

  d.selectedUnits = {rxRef(1)};
  EXPECT_EQ(cardView(d, o.record("tx", 2), 2).color, TileColor::primaryHalf);
  EXPECT_EQ(cardView(d, o.record("tx", 1), 1).color, TileColor::error);
  EXPECT_EQ(cardView(d, o.record("rx", 0), 0).color, TileColor::onPrimaryContainerHalf);
}

TEST(Kx709DevicesPage, CardMarksDefaultsAndLostLinks) {
  struct Case {
    const char* type;
    const char* name;
    const char* ip;
    std::optional<bool> connected;
    int polling;
    bool warning, linkOff, nameDefault, ipDefault;
  };
  const Case cases[] = {
      {"rx", "IPRX", "192.168.1.12", true, 0, true, false, true, true},
      {"tx", "Cam", "192.168.1.11", true, 0, true, false, false, true},
      {"tx", "Cam", "192.168.1.12", true, 0, false, false, false, false},  // the receivers' default
      {"rx", "IPTX", "10.0.0.9", false, 1, false, true, true, false},
      {"rx", "Bar", "10.0.0.9", false, 0, false, false, false, false},
      {"rx", "IPRX", "192.168.1.12", std::nullopt, 1, false, false, true, true},
  };
  for (const Case& c : cases) {
    OfflineDevice o;
    o.add(c.type, 1, QLatin1String(c.name), QLatin1String(c.ip));
    Json& u = o.record(c.type, 0);
    if (c.connected)
      u["connected"] = *c.connected;
    else
      u.erase("connected");
    o.device->settings()["scanParams"]["polling"] = c.polling;
    const CardView v = cardView(*o.device, u, 4);
    SCOPED_TRACE(std::string(c.type) + " " + c.name + " " + c.ip);
    EXPECT_EQ(v.position, "5");
    EXPECT_EQ(v.warning, c.warning);
    EXPECT_EQ(v.linkOff, c.linkOff);
    EXPECT_EQ(v.nameIsDefault, c.nameDefault);
    EXPECT_EQ(v.ipIsDefault, c.ipDefault);
  }
}

TEST(Kx709DevicesPage, BannerCountsPickedReceiversUnlessARawBarIsUp) {
  OfflineDevice o;
  o.add("rx", 1, "A", "10.0.0.1");
  o.add("rx", 2, "B", "10.0.0.2");
  Device& d = *o.device;
  EXPECT_FALSE(selectionBanner(d, false));
  EXPECT_EQ(run(tapCard(o.device, rxRef(1))), TapOutcome::toggled);
  EXPECT_EQ(selectionBanner(d, false), QStringLiteral("1 receiver selected."));
  run(tapCard(o.device, rxRef(2)));
  EXPECT_EQ(selectionBanner(d, false), QStringLiteral("2 receivers selected."));
  EXPECT_FALSE(selectionBanner(d, true));
  EXPECT_EQ(selectionBanner(d, false), QStringLiteral("2 receivers selected."));
  run(tapCard(o.device, rxRef(1)));
  EXPECT_EQ(d.selectedUnits, QList<UnitRef>{rxRef(2)});
  clearSelection(d);
  EXPECT_FALSE(selectionBanner(d, false));
}

TEST(Kx709DevicesPage, TransmitterTapNeedsAPickedReceiverAndRoutesWithoutGroupSendsNothing) {
  OfflineDevice o(false);
  o.add("rx", 1, "A", "127.0.70.201", 4);
  o.add("tx", 1, "Cam", "127.0.70.202", -1);
  Device& d = *o.device;
  d.pauseTimer = true;
  EXPECT_EQ(run(tapCard(o.device, txRef(1))), TapOutcome::needReceiver);
  EXPECT_EQ(o.record("rx", 0)["groupId"], 4);
  EXPECT_FALSE(d.pauseTimer);

  d.selectedUnits = {rxRef(1)};
  EXPECT_EQ(run(tapCard(o.device, txRef(1))), TapOutcome::assigned);
  EXPECT_EQ(o.record("rx", 0)["groupId"], -1);
  EXPECT_TRUE(d.tcpQueue.isEmpty());
  EXPECT_TRUE(d.selectedUnits.isEmpty());
  EXPECT_FALSE(d.pauseTimer);
}

TEST(Kx709DevicesPage, LongPressOpensTheEditorOnlyWhenPortEditIsAllowed) {
  OfflineDevice o;
  o.add("rx", 1, "A", "10.0.0.1");
  o.device->selectedUnits = {rxRef(1)};
  EXPECT_TRUE(beginEdit(*o.device));
  EXPECT_TRUE(o.device->pauseTimer);
  EXPECT_TRUE(o.device->selectedUnits.isEmpty());
  endEdit(*o.device);
  EXPECT_FALSE(o.device->pauseTimer);

  lockFunctions(o.device->item, "ports", {"portEdit"});
  o.device->selectedUnits = {rxRef(1)};
  EXPECT_FALSE(beginEdit(*o.device));
  EXPECT_FALSE(o.device->pauseTimer);
  EXPECT_EQ(o.device->selectedUnits.size(), 1);
  EXPECT_TRUE(addAllowed(*o.device));
  lockFunctions(o.device->item, "ports", {"portAdd"});
  EXPECT_FALSE(addAllowed(*o.device));
}

TEST(Kx709GroupIdChip, LabelShapeAndColourFollowTheOtherSideAndTheConflicts) {
  OfflineDevice o;
  o.add("tx", 1, "Lonely", "10.0.0.1", 7);
  o.add("rx", 1, "Fed", "10.0.0.2", 8);
  o.add("tx", 2, "Feeder", "10.0.0.3", 8);
  o.add("tx", 3, "Twin", "10.0.0.4", 8);
  o.add("rx", 2, "None", "10.0.0.5", -1);
  o.add("tx", 4, "Wide", "10.0.0.6", 123);
  Device& d = *o.device;

  ChipView lonely = chipView(d, o.record("tx", 0), QStringLiteral("tx"));
  EXPECT_EQ(lonely.kind, ChipKind::plain);
  EXPECT_EQ(lonely.label, "G07");
  EXPECT_EQ(chipView(d, o.record("tx", 3), QStringLiteral("tx")).label, "G123");
  EXPECT_EQ(chipView(d, o.record("rx", 1), QStringLiteral("rx")).kind, ChipKind::brokenLink);
  EXPECT_EQ(chipView(d, o.record("rx", 0), QStringLiteral("other")).kind, ChipKind::plain);

  ChipView fed = chipView(d, o.record("rx", 0), QStringLiteral("rx"));
  EXPECT_EQ(fed.kind, ChipKind::pill);
  EXPECT_FALSE(fed.conflict);
  // Drawn right after the card colour found the clash.
  cardView(d, o.record("tx", 1), 1);
  ChipView feeder = chipView(d, o.record("tx", 1), QStringLiteral("tx"));
  EXPECT_EQ(feeder.kind, ChipKind::pill);
  EXPECT_TRUE(feeder.conflict);
}

TEST(Kx709GroupsPage, TitlesIconsColoursAndTiles) {
  OfflineDevice o;
  o.add("rx", 1, "Bar", "10.0.0.1", 5);
  o.add("tx", 1, "Cam", "10.0.0.2", 5);
  Json g = group(0, "", {1, 9});
  EXPECT_EQ(groupTitle(g, 2), "Group 3 (2)");
  g["name"] = "Patio";
  EXPECT_EQ(groupTitle(g, 2), "Patio (2)");
  EXPECT_EQ(groupIconName(g), "Bed");
  g["icon"] = "Spaceship";
  g["color"] = "Mauve";
  EXPECT_EQ(groupIconName(g), "TV");
  EXPECT_EQ(groupColorName(g), "Blue");
  EXPECT_EQ(groupTiles(*o.device, g), QList<UnitRef>{rxRef(1)});
  EXPECT_EQ(playingTransmitterName(*o.device, o.record("rx", 0)), "Cam");
  o.record("rx", 0)["groupId"] = 6;
  EXPECT_EQ(playingTransmitterName(*o.device, o.record("rx", 0)), "");

  EXPECT_EQ(tileColumns(1600, 900), 12);  // wide: 130 per column
  EXPECT_EQ(tileColumns(1200, 900), 10);  // 120 per column
  EXPECT_EQ(tileColumns(60, 900), 1);
  EXPECT_DOUBLE_EQ(tileAspect(1600, 900), 1.5);
  EXPECT_DOUBLE_EQ(tileAspect(900, 1600), 1.4);
}

TEST(Kx709GroupsPage, NewGroupsTakeTheIdAboveTheLargest) {
  OfflineDevice o;
  Device& d = *o.device;
  d.settings()["groups"] = Json::array();
  EXPECT_EQ(newGroupName(d), "Group 1");
  EXPECT_EQ(addGroup(d, QStringLiteral("Group 1"), QStringLiteral("None")), 0);
  d.settings()["groups"] = Json::array({group(0, "A", {}), group(4, "B", {})});
  EXPECT_EQ(addGroup(d, QString(), QStringLiteral("Teal")), 5);
  const Json& added = d.settings()["groups"][2];
  EXPECT_EQ(added["name"], "");
  EXPECT_EQ(added["color"], "Teal");
  EXPECT_EQ(added["icon"], "TV");
  EXPECT_EQ(added["receivers"], Json::array());
  EXPECT_TRUE(o.saved.empty()) << "a new group is stored with the next save";
}

TEST(Kx709GroupsPage, MemberChoiceKeepsBothSidesAndDropsRepeatedEntries) {
  OfflineDevice o;
  o.add("rx", 1, "A", "10.0.0.1");
  o.add("rx", 2, "B", "10.0.0.2");
  o.add("rx", 3, "C", "10.0.0.3");
  Device& d = *o.device;
  d.settings()["groups"] = Json::array({group(5, "Patio", {2})});
  o.record("rx", 1)["commandGroup"] = Json::array({5, 5});
  o.record("rx", 0).erase("commandGroup");
  EXPECT_EQ(groupMembers(d, 5), QSet<int>{2});

  applyMembers(d, 5, {1, 3});
  EXPECT_EQ(o.record("rx", 0)["commandGroup"], Json::array({5}));
  EXPECT_EQ(o.record("rx", 1)["commandGroup"], Json::array());
  EXPECT_EQ(o.record("rx", 2)["commandGroup"], Json::array({5}));
  EXPECT_EQ(d.settings()["groups"][0]["receivers"], Json::array({1, 3}));
}

TEST(Kx709GroupsPage, DuplicateReceiverIdsGetFreshIds) {
  OfflineDevice o;
  o.add("rx", 3, "First three", "10.0.0.1");
  o.add("rx", 3, "Second three", "10.0.0.2");
  o.add("rx", 5, "Five", "10.0.0.3");
  Device& d = *o.device;
  d.settings()["groups"] = Json::array({group(0, "A", {3, 5, 3}), group(1, "B", {3})});
  fixDuplicateReceiverIdsInGroups(d);
  EXPECT_EQ(d.settings()["groups"][0]["receivers"], Json::array({3, 5, 6}));
  EXPECT_EQ(d.settings()["groups"][1]["receivers"], Json::array({6}));
  EXPECT_EQ(o.record("rx", 0)["id"], 6);
  EXPECT_EQ(o.record("rx", 1)["id"], 3);

  // An id that names no receiver still gets a fresh one; no unit changes.
  OfflineDevice p;
  p.add("rx", 1, "One", "10.0.0.1");
  p.device->settings()["groups"] = Json::array({group(0, "A", {8, 8}), Json{{"id", 1}, {"name", "B"}}});
  fixDuplicateReceiverIdsInGroups(*p.device);
  EXPECT_EQ(p.device->settings()["groups"][0]["receivers"], Json::array({8, 2}));
  EXPECT_EQ(p.device->settings()["groups"][1]["receivers"], Json::array());
  EXPECT_EQ(p.record("rx", 0)["id"], 1);
  EXPECT_TRUE(p.saved.empty());
}

TEST(Kx709GroupsPage, TelnetGroupRouteQueuesGroupIdThenNameForEachMember) {
  OfflineDevice o;  // demo: the run sends nothing and the entries stay queued
  o.add("rx", 1, "Bar", "10.0.0.1", 1);
  o.add("rx", 2, "", "10.0.0.2", 1);
  o.add("rx", 3, "Not in it", "10.0.0.3", 1);
  o.add("tx", 1, "Cam", "10.0.0.9", 12);
  o.record("rx", 0)["commandGroup"] = Json::array({4});
  o.record("rx", 1)["commandGroup"] = Json::array({4});
  o.record("rx", 1).erase("name");
  Device& d = *o.device;
  d.settings()["groups"] = Json::array({group(4, "Patio", {1, 2, 3})});
  run(routeGroup(o.device, 4, txRef(1)));
  EXPECT_EQ(o.record("rx", 0)["groupId"], 12);
  EXPECT_EQ(o.record("rx", 1)["groupId"], 12);
  EXPECT_EQ(o.record("rx", 2)["groupId"], 1) << "listed, but its commandGroup lacks the group";
  ASSERT_EQ(d.tcpQueue.size(), 4);
  const QStringList lines = {d.tcpQueue[0].telnetCommand, d.tcpQueue[1].telnetCommand, d.tcpQueue[2].telnetCommand,
                             d.tcpQueue[3].telnetCommand};
  EXPECT_EQ(lines, (QStringList{"set_group_id 12", "set_device_name Bar", "set_group_id 12", "set_device_name Brelo"}));
  EXPECT_EQ(d.tcpQueue[0].caller, "groups_page groupId for group");
  EXPECT_EQ(d.tcpQueue[1].caller, "setDeviceName for group UDP fix");
  EXPECT_EQ(d.tcpQueue[2].ip, "10.0.0.2");
  EXPECT_EQ(d.tcpQueue[3].port, 9999);
  EXPECT_FALSE(d.pauseTimer);

  d.tcpQueue.clear();
  d.settings()["networkControlMode"] = "tcp";
  run(routeReceiver(o.device, rxRef(3), txRef(1)));
  EXPECT_EQ(o.record("rx", 2)["groupId"], 12);
  ASSERT_EQ(d.tcpQueue.size(), 1);
  EXPECT_EQ(d.tcpQueue[0].port, 9001);
  EXPECT_EQ(d.tcpQueue[0].caller, "setGroupId for single");
  EXPECT_FALSE(d.tcpQueue[0].frame.isEmpty());
}

TEST(Kx709GroupDialog, SaveNeedsANameAndDeleteLeavesTheRoutes) {
  OfflineDevice o(false);
  o.add("rx", 1, "A", "10.0.0.1", 3);
  o.add("rx", 2, "B", "10.0.0.2", 3);
  o.record("rx", 0)["commandGroup"] = Json::array({4, 6});
  o.record("rx", 1)["commandGroup"] = Json::array({4});
  Device& d = *o.device;
  d.settings()["groups"] = Json::array({group(4, "Patio", {1, 2}), group(6, "Bar", {1})});

  GroupSave s = run(saveGroup(o.device, 4, QString(), QStringLiteral("Green"), QStringLiteral("Home")));
  EXPECT_EQ(s.nameProblem, QStringLiteral("Please enter a name"));
  EXPECT_EQ(d.settings()["groups"][0]["color"], "Red");
  EXPECT_TRUE(o.saved.empty());

  s = run(saveGroup(o.device, 4, QStringLiteral("Patio"), QStringLiteral("Red"), QStringLiteral("Home")));
  EXPECT_FALSE(s.nameProblem);
  EXPECT_TRUE(s.stored);
  EXPECT_EQ(d.settings()["groups"][0]["icon"], "Home");
  EXPECT_EQ(d.settings()["groups"][0]["name"], "Patio");
  EXPECT_EQ(o.saved.size(), 1u);

  EXPECT_TRUE(run(deleteGroup(o.device, 4)));
  ASSERT_EQ(d.settings()["groups"].size(), 1u);
  EXPECT_EQ(d.settings()["groups"][0]["id"], 6);
  EXPECT_EQ(o.record("rx", 0)["commandGroup"], Json::array({6}));
  EXPECT_EQ(o.record("rx", 1)["commandGroup"], Json::array());
  EXPECT_EQ(o.record("rx", 0)["groupId"], 3);
  EXPECT_EQ(o.saved.size(), 2u);

  o.storeResult = false;
  EXPECT_FALSE(run(saveGroup(o.device, 6, QStringLiteral("Bar 2"), QStringLiteral("Red"), QStringLiteral("Bar"))).stored);
}

// Against loopback units: a Telnet assignment sends the group id, then the
// name; a TCP one the group-id frame only.
TEST(Kx709DevicesPage, AssignmentSendsGroupIdThenNameInTelnetAndOneFrameInTcp) {
  UnitsBench b(3);
  b.listen();
  b.fake.unit(2).transmitter = true;
  b.addKnown(0, 1);
  b.addKnown(1, 2);
  b.addKnown(2, 1);
  b.record("tx", 0)["groupId"] = 9;
  b.record("rx", 0)["name"] = "Bar";
  b.device->selectedUnits = {rxRef(1)};
  EXPECT_EQ(run(tapCard(b.device, txRef(1))), TapOutcome::assigned);
  EXPECT_EQ(b.fake.unit(0).telnetLines, (QStringList{"set_group_id 9", "set_device_name Bar"}));
  EXPECT_EQ(b.fake.unit(0).groupId, 9);
  EXPECT_TRUE(b.fake.unit(1).telnetLines.isEmpty());
  EXPECT_EQ(b.record("rx", 0)["groupId"], 9);

  b.setMode("tcp");
  b.record("tx", 0)["groupId"] = 11;
  b.device->selectedUnits = {rxRef(2)};
  run(tapCard(b.device, txRef(1)));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return b.fake.unit(1).groupId == 11; }, 3s));
  EXPECT_EQ(b.fake.unit(1).frameCommands, QList<int>{5});
  EXPECT_TRUE(b.fake.unit(1).telnetLines.isEmpty());
  run(b.device->closeTcpReplyServer());
}

}  // namespace page_logic_test
