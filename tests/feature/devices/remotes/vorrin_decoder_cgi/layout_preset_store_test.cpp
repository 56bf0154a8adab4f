// The decoder page's settings in the record's data object: defaults, the
// shapes that read as defaults, writes queued per record, and a stored
// preset list with one bad entry.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/json.h"
#include "data/store_fixture.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/layout_preset_store.h"
#include "support/test_support.h"

namespace brelo::remotes {
namespace layout_preset_store_test {

namespace {

using Store = VorrinLayoutPresetStore;

DeviceItem decoderRecord(const char* data) {
  DeviceItem item;
  item.id = -1;  // never stored: changed in memory only
  item.data = QString::fromUtf8(data);
  return item;
}

TEST(VorrinPresetStore, EmptyDataGivesDefaultsAndOneKeyIsWritten) {
  for (const char* data : {"", "  ", "not json", "[1,2]", "\"x\""}) {
    SCOPED_TRACE(data);
    DeviceItem item = decoderRecord(data);
    EXPECT_TRUE(Store::load(item).isEmpty());
    EXPECT_EQ(Store::loadFavoriteIds(item), (QStringList{"builtin_1x1", "builtin_2x2"}));
    EXPECT_EQ(Store::loadPollMode(item), VorrinPollMode::off);
    EXPECT_FALSE(Store::loadCurrentState(item).has_value());
    test::run(Store::savePollMode(item, VorrinPollMode::full));
    EXPECT_EQ(item.data, R"({"vorrinPollMode":"full"})");
  }
}

TEST(VorrinPresetStore, FavouritesReadOnlyNonEmptyTexts) {
  EXPECT_EQ(Store::loadFavoriteIds(decoderRecord(R"({"vorrinLayoutFavoriteIds":[3,"","builtin_2x2","x"]})")),
            (QStringList{"builtin_2x2", "x"}));
  EXPECT_TRUE(Store::loadFavoriteIds(decoderRecord(R"({"vorrinLayoutFavoriteIds":[]})")).isEmpty());
  EXPECT_EQ(Store::loadFavoriteIds(decoderRecord(R"({"vorrinLayoutFavoriteIds":"x"})")).size(), 2);

  DeviceItem item = decoderRecord(R"({"vorrinLayoutFavoriteIds":["a","b","a"]})");
  test::run(Store::toggleFavorite(item, QStringLiteral("a")));
  EXPECT_EQ(Store::loadFavoriteIds(item), (QStringList{"b", "a"}));
  test::run(Store::toggleFavorite(item, QStringLiteral("c")));
  EXPECT_EQ(Store::loadFavoriteIds(item), (QStringList{"b", "a", "c"}));
}

TEST(VorrinPresetStore, LoadSkipsOnlyTheEntriesItCannotRead) {
  const DeviceItem item = decoderRecord(
      R"({"vorrinLayoutPresets":[{"id":"good1","wndnum":2},{"id":"bad","wndnum":"two"},7,{"id":"good2","label":"G"},{"label":["x"]}]})");
  const QList<VorrinLayoutPreset> presets = Store::load(item);
  ASSERT_EQ(presets.size(), 2);
  EXPECT_EQ(presets[0].id(), "good1");
  EXPECT_EQ(presets[0].wndnum(), 2);
  EXPECT_EQ(presets[1].label(), "G");
}

TEST(VorrinPresetStore, SaveKeepsCustomPresetsAndOtherKeys) {
  DeviceItem item = decoderRecord(R"({"pairToken":"t","vorrinPollMode":"load"})");
  const VorrinLayoutPreset mine(QStringLiteral("u"), QStringLiteral("Mine"), 1,
                                VorrinLayoutPreset::builtin1x1().windows(), false, std::nullopt);
  test::run(Store::save(item, {VorrinLayoutPreset::builtin1x1(), VorrinLayoutPreset::builtin2x2(), mine}));
  const Json stored = Json::parse(item.data.toStdString());
  EXPECT_EQ(stored["pairToken"], "t");
  ASSERT_EQ(stored["vorrinLayoutPresets"].size(), 1u);
  EXPECT_EQ(stored["vorrinLayoutPresets"][0]["id"], "u");
  EXPECT_EQ(Store::load(item), QList<VorrinLayoutPreset>{mine});
}

TEST(VorrinPresetStore, WritesStartedTogetherAllLandInCallOrder) {
  DeviceItem item = decoderRecord(R"({"other":1})");
  VorrinDecoderCurrentState st;
  st.selectedPresetId = QStringLiteral("builtin_2x2");
  st.playlist = vorrinPadSlots({});
  std::vector<QCoro::Task<void>> writes;
  writes.push_back(Store::savePollMode(item, VorrinPollMode::confirm));
  writes.push_back(Store::saveFavoriteIds(item, {QStringLiteral("x")}));
  writes.push_back(Store::saveCurrentState(item, st));
  writes.push_back(Store::savePollMode(item, VorrinPollMode::steady));
  for (auto& w : writes) test::run(std::move(w));
  EXPECT_EQ(Store::pendingRecordCount(), 0);
  EXPECT_EQ(Store::loadPollMode(item), VorrinPollMode::steady);
  EXPECT_EQ(Store::loadFavoriteIds(item), QStringList{"x"});
  EXPECT_EQ(Store::loadCurrentState(item), st);
  EXPECT_TRUE(item.data.startsWith(R"({"other":1,"vorrinPollMode":"steady","vorrinLayoutFavoriteIds")"));
}

TEST(VorrinPresetStore, UnreadableStateReadsAsNone) {
  EXPECT_FALSE(Store::loadCurrentState(decoderRecord(R"({"vorrinCurrentState":[1]})")).has_value());
  EXPECT_FALSE(Store::loadCurrentState(decoderRecord(R"({"vorrinCurrentState":{"selectedWindow":"x"}})")).has_value());
  EXPECT_TRUE(Store::loadCurrentState(decoderRecord(R"({"vorrinCurrentState":{}})")).has_value());
  EXPECT_EQ(Store::loadPollMode(decoderRecord(R"({"vorrinPollMode":"Full"})")), VorrinPollMode::off);
  EXPECT_EQ(Store::loadPollMode(decoderRecord(R"({"vorrinPollMode":2})")), VorrinPollMode::confirm);
}

using VorrinStoredRecord = test::StoreTest;

TEST_F(VorrinStoredRecord, WritesOfAStoredRecordReachTheDeviceStoreInOrder) {
  open();
  DeviceItem item = decoderRecord(R"({"other":"kept"})");
  item.kxId = QStringLiteral("-19");
  item.ipaddr = QStringLiteral("127.0.190.50");
  ASSERT_TRUE(test::run(DeviceData::insertDevice(item)));
  ASSERT_GE(item.id, 0);
  std::vector<QCoro::Task<void>> writes;
  writes.push_back(Store::saveFavoriteIds(item, {QStringLiteral("builtin_2x2")}));
  writes.push_back(Store::savePollMode(item, VorrinPollMode::full));
  for (auto& w : writes) test::run(std::move(w));
  EXPECT_EQ(Store::pendingRecordCount(), 0);

  DeviceData::resetForTests();
  open();
  ASSERT_TRUE(test::run(DeviceData::getAllDevice()));
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  const DeviceItem loaded = DeviceData::allDevices()[0];
  EXPECT_EQ(Store::loadPollMode(loaded), VorrinPollMode::full);
  EXPECT_EQ(Store::loadFavoriteIds(loaded), QStringList{"builtin_2x2"});
  EXPECT_TRUE(loaded.data.startsWith(R"({"other":"kept",)"));
}

}  // namespace
}  // namespace layout_preset_store_test
}  // namespace brelo::remotes
