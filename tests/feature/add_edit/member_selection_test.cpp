// The member section's rules, the picker's state and the hub membership
// edits of the remote hub store.
#include "feature/add_edit/add_edit_fixture.h"
#include "feature/add_edit/member_selection.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"

namespace brelo::test {
namespace member_selection_test {

namespace {

class MemberSelectionTest : public AddEditFixture {
 protected:
  DeviceItem hubWith(const QString& tag, QList<int> members, std::optional<int> def = std::nullopt) {
    DeviceItem hub = recordFor("-13", tag);
    Json data = Json::object();
    Json ids = Json::array();
    for (int id : members) ids.push_back(id);
    data["memberIds"] = ids;
    if (def) data["defaultMemberId"] = *def;
    hub.data = jsonEncode(data);
    return store(hub);
  }
};

TEST_F(MemberSelectionTest, SectionDefaultRules) {
  const HubDeviceSelectionConfig hub = HubDeviceSelectionConfig::remoteHub();
  // Removing the default makes the first remaining member the default.
  MemberChange c = member_selection::removeDevice(hub, {1, 2, 3}, 1, 1);
  EXPECT_EQ(*c.ids, (QList<int>{2, 3}));
  EXPECT_TRUE(c.defaultChanged);
  EXPECT_EQ(c.newDefault, 2);
  // Removing the last member leaves no default.
  c = member_selection::removeDevice(hub, {5}, 5, 5);
  EXPECT_TRUE(c.ids->isEmpty());
  EXPECT_TRUE(c.defaultChanged);
  EXPECT_FALSE(c.newDefault.has_value());
  // Un-starring the default leaves none; starring another sets it.
  c = member_selection::toggleDefault(hub, 2, 2);
  EXPECT_TRUE(c.defaultChanged);
  EXPECT_FALSE(c.newDefault.has_value());
  EXPECT_EQ(member_selection::toggleDefault(hub, 2, 3).newDefault, 3);
  // Picker "Done" without a default: the first id; a default still chosen stays.
  c = member_selection::afterPicker(hub, std::nullopt, QList<int>{7, 8});
  EXPECT_EQ(c.newDefault, 7);
  c = member_selection::afterPicker(hub, 8, QList<int>{7, 8});
  EXPECT_FALSE(c.defaultChanged);
  EXPECT_FALSE(member_selection::afterPicker(hub, 8, std::nullopt).ids.has_value());
  // The control panel has no default member.
  const HubDeviceSelectionConfig panel = HubDeviceSelectionConfig::controlPanel();
  EXPECT_FALSE(member_selection::removeDevice(panel, {1, 2}, std::nullopt, 1).defaultChanged);
  EXPECT_FALSE(member_selection::toggleDefault(panel, std::nullopt, 1).defaultChanged);
}

TEST_F(MemberSelectionTest, UnknownIdsAreHiddenButKeptByThePicker) {
  const DeviceItem roku = store(recordFor("-10", "Roku", "127.0.0.5"));
  const QList<int> chosen{roku.id, 99};
  const QList<DeviceItem> shown = member_selection::selectedDevices(chosen, DeviceData::allDevices());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(member_selection::headerText(HubDeviceSelectionConfig::remoteHub(), int(shown.size())), "Member Remotes (1)");
  EXPECT_EQ(member_selection::cardSubtitle(roku), QStringLiteral("Roku \u00b7 127.0.0.5"));

  HubDevicePicker picker(HubDeviceSelectionConfig::remoteHub(), chosen, std::nullopt, DeviceData::allDevices());
  EXPECT_EQ(picker.countText(), "2 selected");
  EXPECT_EQ(picker.doneText(), "Done (2)");
  picker.selectAll();
  EXPECT_EQ(picker.selected(), chosen);
  picker.clear();
  EXPECT_TRUE(picker.selected().isEmpty());
}

TEST_F(MemberSelectionTest, CandidatesSearchAndEmptyTexts) {
  store(recordFor("519", "Rack switch", "127.0.0.9"));
  store(recordFor("-2", "Panel"));
  store(recordFor("-13", "Hub"));
  const DeviceItem lg = store(recordFor("-12", "Lounge TV", "127.0.0.7"));
  HubDevicePicker panel(HubDeviceSelectionConfig::controlPanel(), {}, std::nullopt, DeviceData::allDevices());
  QStringList names;
  for (const DeviceItem& d : panel.candidates()) names << d.tag;
  EXPECT_EQ(names, (QStringList{"Rack switch", "Lounge TV"}));
  // Case and surrounding spaces do not matter; name, address and product name count.
  struct Case {
    const char* query;
    QStringList want;
  } cases[] = {{"  RACK ", {"Rack switch"}}, {"127.0.0.7", {"Lounge TV"}}, {"lg tv remote", {"Lounge TV"}}, {"", {"Rack switch", "Lounge TV"}}};
  for (const Case& c : cases) {
    panel.setQuery(QString::fromLatin1(c.query));
    QStringList got;
    for (const DeviceItem& d : panel.candidates()) got << d.tag;
    EXPECT_EQ(got, c.want) << c.query;
  }
  panel.setQuery(QStringLiteral("Nothing"));
  EXPECT_TRUE(panel.candidates().isEmpty());
  EXPECT_EQ(panel.emptyText(), "No devices found matching \"nothing\".");
  panel.setQuery({});
  HubDevicePicker hubs(HubDeviceSelectionConfig::remoteHub(), {}, std::nullopt, {});
  EXPECT_EQ(hubs.emptyText(), "No matching devices available.");
  // "Select all" takes only what the filter lists.
  panel.setQuery(QStringLiteral("lounge"));
  panel.selectAll();
  EXPECT_EQ(panel.selected(), QList<int>{lg.id});
}

TEST_F(MemberSelectionTest, OwnerBadgeSkipsTheHubBeingEdited) {
  const DeviceItem roku = store(recordFor("-10", "Roku", "127.0.0.5"));
  const DeviceItem hubA = hubWith("Den", {roku.id});
  const DeviceItem unnamed = hubWith("", {});
  HubDevicePicker editingA(HubDeviceSelectionConfig::remoteHub(), {}, hubA.id, DeviceData::allDevices());
  EXPECT_EQ(editingA.badgeFor(roku), QString());
  HubDevicePicker adding(HubDeviceSelectionConfig::remoteHub(), {}, std::nullopt, DeviceData::allDevices());
  EXPECT_EQ(adding.badgeFor(roku), "In Den");
  DeviceItem b = unnamed;
  run(RemoteHubStore::claimRemotes(b, {roku.id}));
  HubDevicePicker after(HubDeviceSelectionConfig::remoteHub(), {}, std::nullopt, DeviceData::allDevices());
  EXPECT_EQ(after.badgeFor(roku), QStringLiteral("In Hub #%1").arg(unnamed.id));
}

TEST_F(MemberSelectionTest, ClaimMovesARemoteAndFixesBothDefaults) {
  const DeviceItem r1 = store(recordFor("-10", "R1", "127.0.0.5"));
  const DeviceItem r2 = store(recordFor("-11", "R2", "127.0.0.6"));
  const DeviceItem other = hubWith("Other", {r1.id, r2.id}, r1.id);
  DeviceItem mine = hubWith("Mine", {});
  run(RemoteHubStore::claimRemotes(mine, {r1.id, -4, r1.id}));
  const DeviceItem otherNow = *stored(other.id);
  EXPECT_EQ(RemoteHubStore::memberIdsOf(otherNow), QList<int>{r2.id});
  EXPECT_EQ(RemoteHubStore::defaultMemberIdOf(otherNow), r2.id);
  const DeviceItem mineNow = *stored(mine.id);
  EXPECT_EQ(RemoteHubStore::memberIdsOf(mineNow), QList<int>{r1.id});
  EXPECT_EQ(RemoteHubStore::defaultMemberIdOf(mineNow), r1.id);
  EXPECT_EQ(mine.data, mineNow.data);
  EXPECT_THROW(run(RemoteHubStore::setDefaultMember(mine, r2.id)), std::invalid_argument);
  run(RemoteHubStore::removeMembers(mine, {r1.id}));
  EXPECT_TRUE(RemoteHubStore::memberIdsOf(*stored(mine.id)).isEmpty());
  EXPECT_FALSE(RemoteHubStore::defaultMemberIdOf(*stored(mine.id)).has_value());
}

TEST_F(MemberSelectionTest, RemovingMembersPrunesGroups) {
  DeviceItem hub = recordFor("-13", "Hub");
  hub.data = QStringLiteral(R"({"memberIds":[1,2],"defaultMemberId":1,"groups":[{"id":1,"name":"a","memberIds":[1]},{"id":2,"name":"b","memberIds":[1,2]}]})");
  hub = store(hub);
  run(RemoteHubStore::removeMembers(hub, {1}));
  const Json data = dataOf(*stored(hub.id));
  EXPECT_EQ(data["memberIds"], Json::array({2}));
  EXPECT_EQ(data["defaultMemberId"], 2);
  ASSERT_EQ(data["groups"].size(), 1u);
  EXPECT_EQ(data["groups"][0]["name"], "b");
  EXPECT_EQ(data["groups"][0]["memberIds"], Json::array({2}));
}

TEST_F(MemberSelectionTest, DeletingAHubFreesItsRemotesAndItsPanels) {
  const DeviceItem roku = store(recordFor("-10", "Roku", "127.0.0.5"));
  const DeviceItem hub = hubWith("Den", {roku.id}, roku.id);
  DeviceItem panel = recordFor("-2", "Panel");
  panel.data = QStringLiteral(R"({"layout":{"deviceList":[%1],"remoteHubId":%2},"installer":{"userLock":false}})")
                   .arg(roku.id)
                   .arg(hub.id);
  panel = store(panel);
  DeviceItem otherPanel = recordFor("-2", "Other panel");
  otherPanel.data = QStringLiteral(R"({"layout":{"deviceList":[],"remoteHubId":%1}})").arg(hub.id + 100);
  otherPanel = store(otherPanel);
  ASSERT_TRUE(RemoteHubStore::claimedRemoteIds(DeviceData::allDevices()).contains(roku.id));
  ASSERT_TRUE(run(DeviceData::deleteDevice(hub.id)));
  EXPECT_TRUE(stored(roku.id).has_value());
  EXPECT_FALSE(RemoteHubStore::claimedRemoteIds(DeviceData::allDevices()).contains(roku.id));
  const Json data = dataOf(*stored(panel.id));
  EXPECT_FALSE(data["layout"].contains("remoteHubId"));
  EXPECT_EQ(data["layout"]["deviceList"], Json::array({roku.id}));
  EXPECT_TRUE(data.contains("installer"));
  EXPECT_EQ(RemoteHubStore::readLayoutRemoteHubId(*stored(otherPanel.id)), hub.id + 100);
}

}  // namespace
}  // namespace member_selection_test
}  // namespace brelo::test
