// The Dante state in the record's data: defaults, presets, corrupt data, and
// two stores over one record keeping each other's keys.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/remotes/dante/dante_session_store.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::remotes::dante;
using brelo::test::run;

namespace session_store_test {

namespace {

// One stored record shared by every store of a test, as the device list is.
struct RecordBench {
  RecordBench(const QString& data = QString(), int id = 7) {
    record.id = id;
    record.kxId = QStringLiteral("-15");
    record.tag = QStringLiteral("Dante");
    record.data = data;
  }
  DanteSessionStore store() {
    return DanteSessionStore(
        record, [this](int id) -> std::optional<DeviceItem> {
          if (id != record.id) return std::nullopt;
          return record;
        },
        [this](DeviceItem r) -> QCoro::Task<bool> {
          record = r;
          ++saves;
          co_return true;
        });
  }
  Json data() const { return jsonDecode(record.data); }
  DeviceItem record;
  int saves = 0;
};

DanteRoutePreset preset(const char* name, int routes = 1) {
  DanteRoutePreset p;
  p.name = QString::fromLatin1(name);
  for (int i = 1; i <= routes; ++i)
    p.routes.push_back(DanteRouteEntry{QStringLiteral("A"), i, QStringLiteral("B"), QStringLiteral("c"), std::nullopt});
  return p;
}

}  // namespace

TEST(DanteSessionStore, NewControllerLoadsDefaultsAndWritesOnlyItsKey) {
  RecordBench b;
  auto s = b.store();
  EXPECT_FALSE(s.corrupt());
  EXPECT_TRUE(s.loadPresets().isEmpty());
  EXPECT_TRUE(s.loadManualDevices().isEmpty());
  EXPECT_TRUE(s.loadNameFilter().isEmpty());
  EXPECT_EQ(s.loadProtocolVersion(), DanteProtocolVersion::v4_4_1_3);
  EXPECT_TRUE(s.loadOptimisticSubs().isEmpty());
  EXPECT_TRUE(s.loadLastKnownSubs().isEmpty());
  EXPECT_TRUE(s.loadFavorites().isEmpty());
  run(s.saveFavorites({QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a")}));
  EXPECT_EQ(b.record.data, QStringLiteral(R"({"favorites":["B","a","b"]})"));
  EXPECT_EQ(b.saves, 1);
}

TEST(DanteSessionStore, PresetsUpsertInPlaceAppendAndSortOnLoad) {
  RecordBench b;
  auto s = b.store();
  run(s.savePresets({preset("Main"), preset("aux"), preset("")}));
  run(s.upsertPreset(preset("Main", 2)));
  run(s.upsertPreset(preset("Zed")));
  const auto list = s.loadPresets();
  QStringList names;
  for (const auto& p : list) names << p.name;
  EXPECT_EQ(names, (QStringList{"aux", "Main", "Zed"}));
  EXPECT_EQ(list[1].routes.size(), 2);
  run(s.deletePreset(QStringLiteral("main")));  // exact names only
  EXPECT_EQ(s.loadPresets().size(), 3);
  run(s.deletePreset(QStringLiteral("Main")));
  EXPECT_EQ(s.loadPresets().size(), 2);
}

TEST(DanteSessionStore, ReadersDropBadElementsAndKeepForeignKeys) {
  RecordBench b(QStringLiteral(R"({"own":{"x":1},"protocolVersion":"4.2","optimisticSubs":[
      {"rxDevice":"A","rxChannelId":0,"txDevice":"B","txChannel":"c"},
      {"rxDevice":"A","rxChannelId":1,"txDevice":"B","txChannel":"c","confidence":"verified"},
      {"rxDevice":"A","rxChannelId":1,"txDevice":"B","txChannel":"d"},
      {"rxDevice":7}, "x"],
      "manualDevices":[{"name":"m","ip":"10.0.0.1"},{"name":""},{"ip":"1.2.3.4"}],"favorites":["a",3]})"));
  auto s = b.store();
  EXPECT_EQ(s.loadProtocolVersion(), DanteProtocolVersion::v4_4_1_3);
  const auto subs = s.loadOptimisticSubs();
  ASSERT_EQ(subs.size(), 1);
  EXPECT_EQ(subs.first().txChannel, QStringLiteral("d"));  // the later of one key wins
  ASSERT_EQ(s.loadManualDevices().size(), 1);
  EXPECT_TRUE(s.loadManualDevices()[0].manual);
  EXPECT_EQ(s.loadFavorites().size(), 1);
  run(s.saveProtocolVersion(DanteProtocolVersion::v4_2_1_3));
  EXPECT_EQ(b.data()["own"], Json({{"x", 1}}));
  EXPECT_EQ(b.data()["protocolVersion"], "4.2.1.3");
  EXPECT_EQ(b.data().begin().key(), "own");  // key order kept
}

TEST(DanteSessionStore, CorruptDataIsNeverWritten) {
  for (const char* text : {"[1,2]", "{not json", "\"text\"", "12"}) {
    RecordBench b(QString::fromLatin1(text));
    auto s = b.store();
    EXPECT_TRUE(s.corrupt()) << text;
    EXPECT_TRUE(s.loadPresets().isEmpty());
    run(s.upsertPreset(preset("Main")));
    run(s.saveOptimisticSubs({}));
    EXPECT_EQ(b.record.data, QString::fromLatin1(text));
    EXPECT_EQ(b.saves, 0);
  }
  // Data that turns unreadable after the store was opened is not overwritten either.
  RecordBench b;
  auto s = b.store();
  b.record.data = QStringLiteral("[]");
  run(s.saveNameFilter(QStringLiteral("x")));
  EXPECT_EQ(b.record.data, QStringLiteral("[]"));
}

TEST(DanteSessionStore, TwoStoresOverOneRecordKeepEachOthersKeys) {
  RecordBench b;
  auto page = b.store();
  auto tool = b.store();
  run(page.saveNameFilter(QStringLiteral("amp")));
  run(tool.upsertPreset(preset("Main")));
  DanteSubscriptionMap subs{{"A|1", DanteSubscription{"A", 1, "B", "c", DanteSubConfidence::sent}}};
  run(page.saveOptimisticSubs(subs));
  const Json d = b.data();
  EXPECT_EQ(d["nameFilter"], "amp");
  EXPECT_EQ(d["routePresets"].size(), 1);
  EXPECT_EQ(d["optimisticSubs"].size(), 1);
  EXPECT_EQ(page.loadPresets().size(), 1);  // the page's copy now holds the tool's write too
}

TEST(DanteSessionStore, UnsavedRecordKeepsTheTextInMemoryOnly) {
  RecordBench b(QString(), -1);
  auto s = b.store();
  run(s.saveNameFilter(QStringLiteral("x")));
  EXPECT_EQ(b.saves, 0);
  EXPECT_EQ(s.item().data, QStringLiteral(R"({"nameFilter":"x"})"));
  EXPECT_EQ(s.loadNameFilter(), QStringLiteral("x"));
}

}  // namespace session_store_test
