#include "common/debug_log.h"
#include "common/json.h"
#include "store_fixture.h"

namespace brelo::test {
namespace sync_merge_test {

namespace {

using Sync = StoreTest;

Json row(int id, const QString& ip, const QString& tag, int modelid, const QString& data = QString(), int order = 0) {
  DeviceItem d;
  d.id = id;
  d.modelid = modelid;
  d.kxId = "-10";
  d.kxIdAlt = "";
  d.displayName = "Roku remote";
  d.tag = tag;
  d.ipaddr = ip;
  d.username = QString("");
  d.password = QString("p");
  d.data = data;
  d.listorder = order;
  return d.toMap();
}

Json rows(std::initializer_list<Json> list) {
  Json a = Json::array();
  for (const Json& r : list) a.push_back(r);
  return a;
}

void seed(const Json& list) {
  for (const Json& r : list) DeviceData::devicesBox()->put(qint64(r["id"].get<int>()), r);
  run(DeviceData::getAllDevice());
}

Json dataOf(int index) { return Json::parse(DeviceData::allDevices()[index].data.toStdString()); }

TEST_F(Sync, UpsertOverwritesTheMatchKeepingIdAndLocalPairing) {
  open();
  seed(rows({row(5, "10.0.0.9", "Living Room", 3, R"({"pairToken":"local","transport":"ws"})")}));
  Json incoming = rows({row(40, " 10.0.0.9 ", "LIVING ROOM", 3, R"({"pairToken":"remote","power":"on"})", 0)});
  incoming[0]["password"] = "new-pass";
  const SyncApplyResult r = run(DeviceData::applySyncedDevices(incoming, SyncReceiveOperation::upsertKeepOthers));
  EXPECT_EQ(r.updated, 1);
  EXPECT_EQ(r.inserted + r.skipped + r.failed, 0);
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(DeviceData::allDevices()[0].id, 5);
  EXPECT_EQ(DeviceData::allDevices()[0].password, QString("new-pass"));
  EXPECT_EQ(dataOf(0), Json::parse(R"({"pairToken":"local","power":"on","transport":"ws"})"));
}

TEST_F(Sync, InsertOnlySkipsKnownDevicesAndUnreadableRowsFail) {
  open();
  seed(rows({row(0, "10.0.0.9", "TV", 3)}));
  Json noId = row(9, "10.0.0.10", "Other", 3);
  noId.erase("id");
  const Json incoming = rows({row(7, "10.0.0.9", "tv", 3), noId, row(8, "10.0.0.11", "New", 3)});
  const SyncApplyResult r = run(DeviceData::applySyncedDevices(incoming, SyncReceiveOperation::insertOnly));
  EXPECT_EQ(r.skipped, 1);
  EXPECT_EQ(r.failed, 1);
  EXPECT_EQ(r.inserted, 1);
  EXPECT_EQ(DeviceData::allDevices().size(), 2);
}

TEST_F(Sync, AmbiguousLocalIdentityFailsAndChangesNothing) {
  open();
  seed(rows({row(0, "10.0.0.9", "TV", 3, "", 0), row(1, "10.0.0.9", "TV", 3, "", 1)}));
  DebugLog::clearRecent();
  const SyncApplyResult r = run(DeviceData::applySyncedDevices(rows({row(9, "10.0.0.9", "TV", 3, "{\"x\":1}")}),
                                                               SyncReceiveOperation::upsertKeepOthers));
  EXPECT_EQ(r.failed, 1);
  EXPECT_TRUE(DebugLog::contains("applySyncedDevices: ambiguous local identity `10.0.0.9|tv|3` (2 rows) — excluded from matching"));
  for (const DeviceItem& d : DeviceData::allDevices()) EXPECT_EQ(d.data, "");
}

TEST_F(Sync, TwoNewRowsWithOneIdentityInsertThenUpdate) {
  open();
  const Json incoming = rows({row(1, "10.0.0.5", "A", 3, "{\"v\":1}"), row(2, "10.0.0.5", "a", 3, "{\"v\":2}")});
  const SyncApplyResult r = run(DeviceData::applySyncedDevices(incoming, SyncReceiveOperation::upsertKeepOthers));
  EXPECT_EQ(r.inserted, 1);
  EXPECT_EQ(r.updated, 1);
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(dataOf(0)["v"], 2);
}

TEST_F(Sync, ReplaceAllRefusesAnyUnreadableRow) {
  open();
  seed(rows({row(0, "10.0.0.1", "Keep", 3)}));
  Json bad = row(1, "10.0.0.2", "Bad", 3);
  bad.erase("id");
  DebugLog::clearRecent();
  const SyncApplyResult r =
      run(DeviceData::applySyncedDevices(rows({row(4, "10.0.0.3", "New", 3), bad}), SyncReceiveOperation::replaceAll));
  EXPECT_EQ(r.failed, 2);
  EXPECT_EQ(r.inserted, 0);
  EXPECT_TRUE(DebugLog::contains("applySyncedConfig: REFUSING replaceAll — 1/2 incoming rows are unreadable (10.0.0.2|bad|3)"));
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(DeviceData::allDevices()[0].tag, "Keep");
}

// Rows a door has already read reach the store as records and are not read
// again; what the store cannot read at all is refused as the rows would be.
TEST_F(Sync, RowsReadAtTheDoorAreAppliedAndRefusedAsTheRowsThemselves) {
  Json bad = row(1, "10.0.0.2", "Bad", 3);
  bad.erase("id");
  const Json incoming = rows({row(4, "10.0.0.3", "New", 3), bad});
  const SyncedRows read = SyncedRows::readAll(incoming);
  ASSERT_EQ(read.items.size(), 1);
  ASSERT_EQ(read.unreadable.size(), 1);
  EXPECT_EQ(read.unreadable[0].identity, "10.0.0.2|bad|3");

  open();
  seed(rows({row(0, "10.0.0.1", "Keep", 3)}));
  DebugLog::clearRecent();
  const SyncApplyResult replace = run(DeviceData::applySyncedDevices(read, SyncReceiveOperation::replaceAll));
  EXPECT_EQ(replace.failed, 2);
  EXPECT_EQ(replace.inserted, 0);
  EXPECT_TRUE(DebugLog::contains("applySyncedConfig: REFUSING replaceAll — 1/2 incoming rows are unreadable (10.0.0.2|bad|3)"));
  ASSERT_EQ(DeviceData::allDevices().size(), 1);

  DebugLog::clearRecent();
  const SyncApplyResult upsert = run(DeviceData::applySyncedDevices(read, SyncReceiveOperation::upsertKeepOthers));
  EXPECT_EQ(upsert.inserted, 1);
  EXPECT_EQ(upsert.failed, 1);
  EXPECT_TRUE(DebugLog::contains("applySyncedDevices: invalid incoming item: " + read.unreadable[0].error));
  QStringList tags;
  for (const DeviceItem& d : DeviceData::allDevices()) tags << d.tag;
  EXPECT_EQ(tags.size(), 2);
  EXPECT_TRUE(tags.contains("New"));

  SyncedRows notAList;
  notAList.notAList = true;
  DebugLog::clearRecent();
  EXPECT_FALSE(run(DeviceData::applySyncedConfig(notAList)));
  EXPECT_TRUE(DebugLog::contains("applySyncedConfig: REFUSING replaceAll — 1/0 incoming rows are unreadable ()"));
  EXPECT_EQ(DeviceData::allDevices().size(), 2);
}

TEST_F(Sync, ReplaceAllReassignsDuplicateIds) {
  open();
  struct Case {
    std::vector<int> in;
    QList<int> out;
  };
  for (const Case& c : {Case{{3, 3, 5}, {3, 4, 5}}, Case{{3, 3, 4}, {3, 4, 5}}}) {
    Json incoming = Json::array();
    int n = 0;
    for (int id : c.in) {
      ++n;
      incoming.push_back(row(id, "10.0.1." + QString::number(n), "t" + QString::number(n), 3, "", n));
    }
    const SyncApplyResult r = run(DeviceData::applySyncedDevices(incoming, SyncReceiveOperation::replaceAll));
    EXPECT_EQ(r.inserted, 3);
    EXPECT_EQ(ids(), c.out);
  }
}

TEST_F(Sync, ReplaceAllIsAtomic) {
  open();
  seed(rows({row(0, "10.0.0.1", "Old A", 3), row(1, "10.0.0.2", "Old B", 3, "", 1)}));
  // The write fails after the box was cleared and one new record written.
  DeviceData::devicesBox()->failAfterWrites(1);
  const SyncApplyResult r = run(DeviceData::applySyncedDevices(
      rows({row(0, "10.0.0.3", "New", 3), row(1, "10.0.0.4", "Newer", 3, "", 1)}), SyncReceiveOperation::replaceAll));
  EXPECT_EQ(r.failed, 2);
  EXPECT_EQ(r.inserted, 0);
  run(DeviceData::getAllDevice());
  ASSERT_EQ(DeviceData::allDevices().size(), 2);
  EXPECT_EQ(DeviceData::allDevices()[0].tag, "Old A");
  EXPECT_EQ(DeviceData::allDevices()[1].tag, "Old B");
}

TEST_F(Sync, ReplaceAllKeepsPairingMatchedByHardwareId) {
  open();
  seed(rows({row(0, "10.0.0.1", "Den", 3, R"({"tvHwId":"ser:XYZ","adbKey":"LOCALKEY","adbKeyApproved":true})")}));
  const Json incoming = rows({row(0, "10.0.0.77", "Den TV", 3, R"({"tvHwId":"ser:XYZ","adbKey":"THEIRS"})")});
  ASSERT_EQ(run(DeviceData::applySyncedDevices(incoming, SyncReceiveOperation::replaceAll)).inserted, 1);
  EXPECT_EQ(dataOf(0)["adbKey"], "LOCALKEY");
  EXPECT_EQ(dataOf(0)["adbKeyApproved"], true);
  EXPECT_EQ(DeviceData::allDevices()[0].ipaddr, "10.0.0.77");
}

TEST_F(Sync, TagMatchIsBlockedByDifferentHardwareIds) {
  const Json local = rows({row(0, "10.0.0.1", "Den", 3, R"({"tvHwId":"ser:A","pairToken":"L"})")});
  const Json incoming = rows({row(0, "10.0.0.2", "Den", 3, R"({"tvHwId":"ser:B"})")});
  const auto merged = DeviceData::mergeLocalDataIntoIncoming(incoming, local);
  ASSERT_EQ(merged.size(), 1);
  EXPECT_EQ(merged[0].data, R"({"tvHwId":"ser:B"})");
  const Json sameHw = rows({row(0, "10.0.0.2", "Den", 3, R"({"tvHwId":"ser:A"})")});
  EXPECT_EQ(DeviceData::mergeLocalDataIntoIncoming(sameHw, local)[0].data, R"({"tvHwId":"ser:A","pairToken":"L"})");
}

struct MergeCase {
  const char* name;
  const char* local;
  const char* incoming;
  const char* expected;
};

class MergeLocalData : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeLocalData, Rules) {
  const MergeCase& c = GetParam();
  EXPECT_EQ(DeviceData::mergeLocalData(c.local, c.incoming).toStdString(), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MergeLocalData,
    ::testing::Values(
        MergeCase{"ser beats aid", R"({"tvHwId":"ser:L"})", R"({"tvHwId":"aid:R"})", R"({"tvHwId":"ser:L"})"},
        MergeCase{"received ser stays over local aid", R"({"tvHwId":"aid:L"})", R"({"tvHwId":"ser:R"})", R"({"tvHwId":"ser:R"})"},
        MergeCase{"tie keeps local", R"({"tvHwId":"ser:L"})", R"({"tvHwId":"ser:R"})", R"({"tvHwId":"ser:L"})"},
        MergeCase{"forgotten pairing wins", R"({"pairingForgotten":true})",
                  R"({"adbKey":"k","adbKeyApproved":true,"pairToken":"t","clientKey":"c","tclPhoneId":"p","transport":"x","keep":1})",
                  R"({"keep":1,"pairingForgotten":true})"},
        MergeCase{"received forgotten flag is dropped", "{}", R"({"pairingForgotten":true,"a":1})", R"({"a":1})"},
        MergeCase{"adb none/none", "{}", R"({"adbKeyApproved":true})", "{}"},
        MergeCase{"adb local only, approved", R"({"adbKey":"L","adbKeyApproved":true})", "{}", R"({"adbKey":"L","adbKeyApproved":true})"},
        MergeCase{"adb local only, not approved", R"({"adbKey":"L"})", "{}", R"({"adbKey":"L"})"},
        MergeCase{"adb received only, approved", "{}", R"({"adbKey":"R","adbKeyApproved":true})", R"({"adbKey":"R","adbKeyApproved":true})"},
        MergeCase{"adb both approved", R"({"adbKey":"L","adbKeyApproved":true})", R"({"adbKey":"R","adbKeyApproved":true})",
                  R"({"adbKey":"L","adbKeyApproved":true})"},
        MergeCase{"adb local approved only", R"({"adbKey":"L","adbKeyApproved":true})", R"({"adbKey":"R"})",
                  R"({"adbKey":"L","adbKeyApproved":true})"},
        MergeCase{"adb received approved only", R"({"adbKey":"L"})", R"({"adbKey":"R","adbKeyApproved":true})",
                  R"({"adbKey":"R","adbKeyApproved":true})"},
        MergeCase{"adb neither approved", R"({"adbKey":"L","adbKeyApproved":false})", R"({"adbKey":"R","adbKeyApproved":false})",
                  R"({"adbKey":"L"})"},
        MergeCase{"transport falls back to local, then removed", R"({"transport":"ws","tclPower":null})",
                  R"({"transport":null,"tclPower":null,"samsungPower":"wol"})", R"({"transport":"ws","samsungPower":"wol"})"},
        MergeCase{"dante view state is local", R"({"favorites":[1],"nameFilter":"amp"})", R"({"favorites":[2],"x":0})",
                  R"({"favorites":[1],"x":0,"nameFilter":"amp"})"},
        MergeCase{"invalid local counts as empty", "not json", R"({"a":1})", R"({"a":1})"},
        MergeCase{"invalid received keeps local text", R"({"pairToken":"L"})", "[1,2]", R"({"pairToken":"L"})"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace sync_merge_test
}  // namespace brelo::test
