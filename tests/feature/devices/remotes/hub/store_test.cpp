// The hub membership store: lenient reads, claims between hubs, removal and
// defaults, groups, bulk creation, pairing reset and the deletion hooks.
#include <QDateTime>

#include "data/app_data.h"
#include "data/stored_secrets.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "hub_fixture.h"

namespace brelo::hub_test {
namespace store_test {

namespace {

using StoreTest = HubFixture;

TEST_F(StoreTest, ReadsMemberIdsAndGroupsLeniently) {
  DeviceItem hub = record("-13", "Hub");
  hub.data = QStringLiteral(R"({"memberIds":[12,15.0,"7","x",null,{}],"defaultMemberId":"7",)"
                            R"("groups":[{"id":"3","name":"  ","memberIds":[1,"2",2.9,"z",[4]]},)"
                            R"({"name":"no id"},7,{"id":4.8,"name":"Den","memberIds":"1"}]})");
  EXPECT_EQ(RemoteHubStore::memberIdsOf(hub), (QList<int>{12, 15, 7}));
  EXPECT_EQ(RemoteHubStore::defaultMemberIdOf(hub), 7);
  const QList<RemoteHubGroup> groups = RemoteHubStore::groupsOf(hub);
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0], (RemoteHubGroup{3, QStringLiteral("Group 3"), {1, 2, 2}}));
  EXPECT_EQ(groups[1], (RemoteHubGroup{4, QStringLiteral("Den"), {}}));
  EXPECT_EQ(jsonEncode(groups[0].toJson()), QStringLiteral(R"({"id":3,"name":"Group 3","memberIds":[1,2,2]})"));

  // Loose ids in text read as whole decimal numbers only.
  for (const char* text : {"7.5", "7e0", "", "x"}) {
    hub.data = QStringLiteral(R"({"memberIds":[7],"defaultMemberId":"%1"})").arg(QString::fromLatin1(text));
    EXPECT_EQ(RemoteHubStore::defaultMemberIdOf(hub), std::nullopt) << text;
    DeviceItem panel = record("-2", "Panel");
    panel.data = QStringLiteral(R"({"layout":{"remoteHubId":"%1"}})").arg(QString::fromLatin1(text));
    EXPECT_EQ(RemoteHubStore::readLayoutRemoteHubId(panel), std::nullopt) << text;
  }
  hub.data = QStringLiteral(R"({"memberIds":[7],"defaultMemberId":7.9})");
  EXPECT_EQ(RemoteHubStore::defaultMemberIdOf(hub), 7);

  for (const char* bad : {"not json", R"({"memberIds":{"a":1}})", "[1,2]", ""}) {
    hub.data = QString::fromLatin1(bad);
    EXPECT_TRUE(RemoteHubStore::memberIdsOf(hub).isEmpty()) << bad;
    EXPECT_TRUE(RemoteHubStore::groupsOf(hub).isEmpty()) << bad;
  }
}

TEST_F(StoreTest, MembersOfSkipsMissingAndNonRemoteRecords) {
  const DeviceItem roku = stored(record("-10", "Roku A", "127.0.100.1"));
  const DeviceItem panel = stored(record("-2", "Panel"));
  DeviceItem hub = stored(record("-13", "Hub", {}, Json{{"memberIds", {roku.id, panel.id, 999, roku.id}}}));
  const QList<DeviceItem> members = RemoteHubStore::membersOf(hub);
  ASSERT_EQ(members.size(), 2);
  EXPECT_EQ(members[0].id, roku.id);
  EXPECT_EQ(members[1].id, roku.id);
  EXPECT_TRUE(RemoteHubStore::claimedRemoteIds(DeviceData::allDevices()).contains(roku.id));
  const DeviceItem loose = stored(record("-11", "Loose", "127.0.100.2"));
  QList<int> unclaimed;
  for (const DeviceItem& d : RemoteHubStore::unclaimedRemotes()) unclaimed << d.id;
  EXPECT_FALSE(unclaimed.contains(roku.id));
  EXPECT_TRUE(unclaimed.contains(loose.id));
}

TEST_F(StoreTest, ClaimMovesARemoteOutOfItsHubAndKeepsOtherOwnersKeys) {
  const DeviceItem a1 = stored(record("-10", "A1", "127.0.100.1"));
  const DeviceItem a2 = stored(record("-11", "A2", "127.0.100.2"));
  const DeviceItem b1 = stored(record("-12", "B1", "127.0.100.3"));
  DeviceItem hubA = stored(record("-13", "Hub A", {}, Json{{"memberIds", {a1.id, a2.id}}, {"defaultMemberId", a1.id}}));
  DeviceItem hubB = record("-13", "Hub B");
  hubB.data = QStringLiteral("this is not json");
  hubB = stored(hubB);

  // A claim into unreadable data writes only the membership.
  EXPECT_TRUE(run(RemoteHubStore::claimRemotes(hubB, {a1.id, a1.id, -4})));
  EXPECT_EQ(hubB.data, QStringLiteral(R"({"memberIds":[%1],"defaultMemberId":%1})").arg(a1.id));
  EXPECT_EQ(fresh(hubB.id).data, hubB.data);
  EXPECT_EQ(RemoteHubStore::memberIdsOf(fresh(hubA.id)), QList<int>{a2.id});
  EXPECT_EQ(RemoteHubStore::defaultMemberIdOf(fresh(hubA.id)), a2.id);

  // A claim of a listed id adds no copy; a hub with a default keeps it; a
  // foreign key survives.
  DeviceItem withKey = fresh(hubB.id);
  Json data = RemoteHubStore::parseData(withKey.data);
  data["pairToken"] = "keep me";
  withKey.data = jsonEncode(data);
  run(RemoteHubStore::persistHub(withKey));
  EXPECT_TRUE(run(RemoteHubStore::claimRemotes(withKey, {b1.id, a1.id})));
  EXPECT_EQ(RemoteHubStore::memberIdsOf(fresh(hubB.id)), (QList<int>{a1.id, b1.id}));
  EXPECT_EQ(RemoteHubStore::defaultMemberIdOf(fresh(hubB.id)), a1.id);
  EXPECT_EQ(dataOf(hubB.id)["pairToken"], "keep me");
}

TEST_F(StoreTest, RemovalMovesTheDefaultAndPrunesGroups) {
  const DeviceItem r1 = stored(record("-10", "R1", "127.0.100.1"));
  const DeviceItem r2 = stored(record("-10", "R2", "127.0.100.2"));
  const DeviceItem r3 = stored(record("-10", "R3", "127.0.100.3"));
  Json groups = Json::array({Json{{"id", 1}, {"name", "Front"}, {"memberIds", {r1.id}}},
                             Json{{"id", 2}, {"name", "Back"}, {"memberIds", {r1.id, r3.id}}}});
  DeviceItem hub = stored(record("-13", "Hub", {},
                                 Json{{"memberIds", {r1.id, r2.id, r3.id}}, {"defaultMemberId", r1.id}, {"groups", groups}}));
  EXPECT_TRUE(run(RemoteHubStore::removeMember(hub, r1.id)));
  EXPECT_EQ(RemoteHubStore::defaultMemberIdOf(fresh(hub.id)), r2.id);
  EXPECT_EQ(RemoteHubStore::groupsOf(fresh(hub.id)), (QList<RemoteHubGroup>{{2, QStringLiteral("Back"), {r3.id}}}));

  EXPECT_TRUE(run(RemoteHubStore::removeMembers(hub, {r2.id, r3.id})));
  const Json left = dataOf(hub.id);
  EXPECT_EQ(left["memberIds"], Json::array());
  EXPECT_FALSE(left.contains("defaultMemberId"));
  EXPECT_FALSE(left.contains("groups"));
}

TEST_F(StoreTest, DefaultMustBeAMemberAndNoneRemovesIt) {
  const DeviceItem r1 = stored(record("-10", "R1", "127.0.100.1"));
  DeviceItem hub = stored(record("-13", "Hub", {}, Json{{"memberIds", {r1.id}}, {"defaultMemberId", r1.id}}));
  const QString before = hub.data;
  try {
    run(RemoteHubStore::setDefaultMember(hub, 4242));
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "defaultMemberId must be a hub member");
  }
  EXPECT_EQ(hub.data, before);
  EXPECT_TRUE(run(RemoteHubStore::setDefaultMember(hub, std::nullopt)));
  EXPECT_FALSE(dataOf(hub.id).contains("defaultMemberId"));
}

TEST_F(StoreTest, AFailedSaveIsAnsweredFalse) {
  const DeviceItem r1 = stored(record("-10", "R1", "127.0.100.1"));
  DeviceItem hub = stored(record("-13", "Hub"));
  DeviceData::close();
  EXPECT_FALSE(run(RemoteHubStore::claimRemote(hub, r1.id)));
  // The change stays in the record object.
  EXPECT_EQ(RemoteHubStore::memberIdsOf(hub), QList<int>{r1.id});
}

TEST_F(StoreTest, DeletingARemoteTakesItOutOfEveryHubAndReleasesItsController) {
  const DeviceItem r1 = stored(record("-10", "R1", "127.0.100.1"));
  const DeviceItem r2 = stored(record("-10", "R2", "127.0.100.2"));
  const DeviceItem hubA = stored(record("-13", "A", {}, Json{{"memberIds", {r1.id, r2.id}}, {"defaultMemberId", r1.id}}));
  const DeviceItem hubB = stored(record("-13", "B", {}, Json{{"memberIds", {r1.id}}, {"defaultMemberId", r1.id}}));
  EXPECT_FALSE(run(RemoteControllerPool::instance().send(r1, RemoteKey::up)));
  ASSERT_TRUE(RemoteControllerPool::instance().contains(r1.id));
  run(RemoteHubStore::beforeDeviceDeleted(r1));
  EXPECT_FALSE(RemoteControllerPool::instance().contains(r1.id));
  EXPECT_TRUE(fleet.last(r1.id) == nullptr || fleet.last(r1.id)->disposed);
  EXPECT_EQ(RemoteHubStore::memberIdsOf(fresh(hubA.id)), QList<int>{r2.id});
  EXPECT_EQ(RemoteHubStore::defaultMemberIdOf(fresh(hubA.id)), r2.id);
  EXPECT_EQ(dataOf(hubB.id)["memberIds"], Json::array());
  EXPECT_FALSE(dataOf(hubB.id).contains("defaultMemberId"));
}

TEST_F(StoreTest, DeletingAHubScrubsControlPanelsAndTheirCommands) {
  const DeviceItem hub = stored(record("-13", "Hub"));
  const int h = hub.id;
  DeviceItem panel = record("-2", "Panel", {}, Json{{"layout", {{"remoteHubId", QString::number(h)}, {"zoom", 2}}}});
  const Json layout = Json{
      {"commands", Json::array({Json{{"name", "a"}, {"parameters", {{"remoteKey", "up"}, {"hubId", h}}}},
                                Json{{"name", "b"}, {"parameters", {{"hubId", h + 1}, {"parameters", {{"hubId", QString::number(h)}}}}}},
                                "junk"})},
      {"macros", Json::array({Json{{"steps", Json::array({Json{{"parameters", {{"hubId", double(h) + 0.4}}},
                                                                {"bodySteps", Json::array({Json{{"parameters", {{"hubId", h}}}}})}}})}}})},
      {"lastModifiedEpochMs", 5}};
  panel.layoutData = jsonEncode(layout);
  panel = stored(panel);
  DeviceItem other = record("-2", "Other", {}, Json{{"layout", {{"remoteHubId", h + 1}}}});
  other.layoutData = QStringLiteral("not json");
  other = stored(other);
  const qint64 before = QDateTime::currentMSecsSinceEpoch();

  run(RemoteHubStore::beforeDeviceDeleted(hub));

  const Json data = dataOf(panel.id);
  EXPECT_EQ(data["layout"], (Json{{"zoom", 2}}));
  const Json doc = jsonDecode(fresh(panel.id).layoutData);
  EXPECT_FALSE(doc["commands"][0]["parameters"].contains("hubId"));
  EXPECT_EQ(doc["commands"][1]["parameters"]["hubId"], h + 1);
  EXPECT_FALSE(doc["commands"][1]["parameters"]["parameters"].contains("hubId"));
  EXPECT_EQ(doc["commands"][2], "junk");
  EXPECT_FALSE(doc["macros"][0]["steps"][0]["parameters"].contains("hubId"));
  EXPECT_FALSE(doc["macros"][0]["steps"][0]["bodySteps"][0]["parameters"].contains("hubId"));
  EXPECT_GE(doc["lastModifiedEpochMs"].get<qint64>(), before);
  EXPECT_EQ(fresh(other.id).data, other.data);
  EXPECT_EQ(fresh(other.id).layoutData, QStringLiteral("not json"));

  // A stamp already in the future stays.
  DeviceItem later = fresh(panel.id);
  Json again = doc;
  again["commands"][0]["parameters"]["hubId"] = h;
  again["lastModifiedEpochMs"] = before * 2;
  later.layoutData = jsonEncode(again);
  EXPECT_TRUE(RemoteHubStore::scrubHubIdFromLayoutBlob(later, h));
  EXPECT_EQ(jsonDecode(later.layoutData)["lastModifiedEpochMs"], before * 2);
  EXPECT_FALSE(RemoteHubStore::scrubHubIdFromLayoutBlob(later, h));
}

TEST_F(StoreTest, CreatesRemotesWithTheDefaultCredentialsSetting) {
  DeviceItem hub = stored(record("-13", "Hub"));
  const QList<DeviceItem> rokus =
      run(RemoteHubStore::createRemotesForHub(hub, {QStringLiteral("127.0.100.1"), QStringLiteral("127.0.100.2")}, "-10"));
  ASSERT_EQ(rokus.size(), 2);
  EXPECT_EQ(rokus[0].tag, QStringLiteral("Roku 127.0.100.1"));
  EXPECT_EQ(rokus[0].passwordOrEmpty(), QString());
  const QList<DeviceItem> decoders = run(RemoteHubStore::createRemotesForHub(hub, {QStringLiteral("127.0.100.3")}, "-19"));
  ASSERT_EQ(decoders.size(), 1);
  EXPECT_EQ(decoders[0].passwordOrEmpty(), StoredSecrets::defaultDevicePassword());
  EXPECT_EQ(decoders[0].usernameOrEmpty(), QStringLiteral("admin"));
  EXPECT_EQ(rokus[0].usernameOrEmpty(), QString());
  // The user name is the setting's when one is stored.
  run(AppData::set(QString::fromLatin1(AppDataKeys::kDefaultDeviceUser), QStringLiteral("installer")));
  const QList<DeviceItem> more = run(RemoteHubStore::createRemotesForHub(hub, {QStringLiteral("127.0.100.5")}, "-19"));
  ASSERT_EQ(more.size(), 1);
  EXPECT_EQ(more[0].usernameOrEmpty(), QStringLiteral("installer"));
  EXPECT_EQ(RemoteHubStore::memberIdsOf(fresh(hub.id)), (QList<int>{rokus[0].id, rokus[1].id, decoders[0].id, more[0].id}));
  EXPECT_TRUE(run(RemoteHubStore::createRemotesForHub(hub, {QStringLiteral("127.0.100.4")}, "-99")).isEmpty());
  EXPECT_TRUE(run(RemoteHubStore::createRemotesForHub(hub, {}, "-10")).isEmpty());
}

TEST_F(StoreTest, CreatesDecoderMembersWithChannelAndMac) {
  DeviceItem hub = stored(record("-13", "Hub"));
  const QList<DeviceItem> made = run(RemoteHubStore::createVi794RemotesForHub(
      hub, {{QStringLiteral(" AA-BB-CC-DD-EE-FF-00-00 "), QStringLiteral(" 127.0.101.2 "), {}},
            {QStringLiteral("x"), QStringLiteral("   "), QStringLiteral("skipped")},
            {{}, QStringLiteral("127.0.101.3"), QStringLiteral(" Wall ")}}));
  ASSERT_EQ(made.size(), 2);
  EXPECT_EQ(made[0].tag, QStringLiteral("KX-VI794TR 127.0.101.2"));
  EXPECT_EQ(made[0].ipaddr, QStringLiteral("127.0.101.2"));
  EXPECT_EQ(Vi794ScenePersistence::decoderChannelOf(made[0]), QStringLiteral("aa-bb-cc-dd-ee-ff-00-00"));
  EXPECT_TRUE(RemotePairStore::readMacAddress(made[0]).has_value());
  EXPECT_EQ(made[1].tag, QStringLiteral("Wall"));
  EXPECT_TRUE(Vi794ScenePersistence::decoderChannelOf(made[1]).isEmpty());
  EXPECT_EQ(RemoteHubStore::memberIdsOf(fresh(hub.id)).size(), 2);
}

TEST_F(StoreTest, SharedSourceLibraryIsCopiedIntoDecoderMembersOnly) {
  DeviceItem hub = stored(record("-13", "Hub"));
  const DeviceItem dec = stored(record("-18", "Dec", "127.0.101.2"));
  const DeviceItem roku = stored(record("-10", "Roku", "127.0.100.1"));
  Vi794Source tx;
  tx.kind = Vi794SourceKind::tx;
  tx.id = QStringLiteral("02-11-22-33-44-55-00-01");
  tx.label = QStringLiteral("Camera");
  tx.encoderChannel = QStringLiteral("02-11-22-33-44-55-00-01");
  RemoteHubStore::writeVi794Sources(hub, {tx});
  DeviceItem copy = hub;
  ASSERT_EQ(RemoteHubStore::vi794SourcesOf(copy).size(), 1);
  EXPECT_EQ(run(RemoteHubStore::provisionVi794SourcesToMembers({dec, roku}, {})), 0);
  EXPECT_EQ(run(RemoteHubStore::provisionVi794SourcesToMembers({dec, roku}, {tx})), 1);
  DeviceItem decNow = fresh(dec.id);
  EXPECT_EQ(Vi794ScenePersistence::sourcesOf(decNow).size(), 1);
  EXPECT_EQ(fresh(roku.id).data, roku.data);
}

TEST_F(StoreTest, ForgettingPairingReleasesTheControllerAndKeepsOtherKeys) {
  DeviceItem tv = record("-11", "Samsung", "127.0.100.5", Json{{"decoderChannel", "keep"}});
  RemotePairStore::writePairToken(tv, QStringLiteral("tok"));
  RemotePairStore::writeTlsCertFp(tv, QStringLiteral("fp"));
  tv = stored(tv);
  EXPECT_TRUE(RemoteHubStore::hasPairingCredentials(tv));
  EXPECT_TRUE(RemoteHubStore::requiresPairing(tv));
  run(RemoteControllerPool::instance().send(tv, RemoteKey::home));
  QPointer<test::HubFakeController> made = fleet.last(tv.id);
  ASSERT_TRUE(made);
  EXPECT_TRUE(run(RemoteHubStore::clearPairingFor({tv.id, 4242})));
  EXPECT_TRUE(!made || made->disposed);
  EXPECT_FALSE(RemoteControllerPool::instance().contains(tv.id));
  const DeviceItem now = fresh(tv.id);
  EXPECT_FALSE(RemoteHubStore::hasPairingCredentials(now));
  EXPECT_FALSE(RemotePairStore::readTlsCertFp(now).has_value());
  const Json data = dataOf(tv.id);
  EXPECT_EQ(data["pairingForgotten"], true);
  EXPECT_EQ(data["decoderChannel"], "keep");
}

}  // namespace
}  // namespace store_test
}  // namespace brelo::hub_test
