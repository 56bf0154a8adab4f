// The scene hub's keys in the record's data object: tolerant readers, writers
// that keep other owners' keys, presets, merging and the saves.
#include <gtest/gtest.h>

#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx204/kx204_fixture.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "support/test_support.h"

namespace brelo {
namespace persistence_test {

namespace {

using namespace kx204_test;
using P = Vi794ScenePersistence;

DeviceItem withData(const QString& data) {
  DeviceItem item;
  item.kxId = QStringLiteral("-18");
  item.data = data;
  return item;
}

TEST(Vi794Persistence, DamagedOrEmptyDataReadsAsDefaults) {
  for (const char* data : {"", "not json", "[1,2]", "42", R"({"desired":7,"sources":{"a":1},"canvas":9,"scenePresets":"x"})"}) {
    DeviceItem item = withData(QString::fromLatin1(data));
    const DesiredScene d = P::desiredOf(item);
    EXPECT_EQ(d.templateId, QStringLiteral("full")) << data;
    EXPECT_EQ(d.canvas, Vi794Canvas(Vi794Canvas::p4k));
    EXPECT_EQ(d.paneSlots, (SlotMap{{1, std::nullopt}}));
    EXPECT_FALSE(P::lastAppliedOf(item));
    EXPECT_TRUE(P::sourcesOf(item).isEmpty());
    EXPECT_EQ(item.data, QString::fromLatin1(data));  // nothing rewritten
    EXPECT_EQ(P::loadPresets(item).size(), 3);
    EXPECT_TRUE(P::decoderChannelOf(item).isEmpty());
  }
  EXPECT_TRUE(P::loadPresets(withData(QStringLiteral(R"({"scenePresets":[]})"))).isEmpty());
}

TEST(Vi794Persistence, WritersKeepForeignKeysAndTheLibraryIsNormalised) {
  DeviceItem item = withData(QStringLiteral(
      R"({"pairToken":"keep","macAddress":"AA:BB:CC:DD:EE:01","sources":[{"id":"cam1","stream":"rtsp://10.0.0.9/live"},{"id":""},"x"]})"));
  EXPECT_EQ(P::decoderChannelOf(item), QStringLiteral("aa-bb-cc-dd-ee-01-00-00"));
  const QList<Vi794Source> first = P::sourcesOf(item);
  ASSERT_EQ(first.size(), 1);
  EXPECT_EQ(first[0].encoderChannel, QStringLiteral("eb-51-ed-81-ee-93-49-02"));
  EXPECT_TRUE(item.data.contains(QStringLiteral("eb-51-ed-81-ee-93-49-02")));  // written back in memory
  EXPECT_EQ(P::sourcesOf(item), first);

  P::setDecoderChannel(item, QStringLiteral("AABBCCDDEEFF"));
  EXPECT_EQ(P::decoderChannelOf(item), QStringLiteral("aa-bb-cc-dd-ee-ff-00-00"));
  P::setDesired(item, DesiredScene::empty(Vi794Canvas::p720));
  P::rememberSlotsForTemplate(item, QStringLiteral("grid_2x2"), SlotMap{{1, QStringLiteral("cam1")}});
  P::rememberSlotsForTemplate(item, QStringLiteral("  "), SlotMap{});
  P::setDecoderChannel(item, QStringLiteral("   "));
  EXPECT_EQ(P::decoderChannelOf(item), QStringLiteral("aa-bb-cc-dd-ee-01-00-00"));  // back to the MAC
  const Json data = P::parseData(item);
  EXPECT_EQ(data["pairToken"], "keep");
  EXPECT_EQ(data["canvas"], "720p");
  EXPECT_EQ(data["layoutSlotsByTemplate"]["grid_2x2"]["1"], "cam1");
  EXPECT_FALSE(data.contains("decoderChannel"));
  EXPECT_FALSE(P::isVirginDesired(item));

  // A TV hardware id of the "mac:" form serves as the fallback too.
  EXPECT_EQ(P::decoderChannelOf(withData(QStringLiteral(R"({"tvHwId":"mac:0211223344aa"})"))),
            QStringLiteral("02-11-22-33-44-aa-00-00"));
}

TEST(Vi794Persistence, AWholeRecordWrittenIsReadAfresh) {
  DeviceItem item = withData(QStringLiteral(R"({"sources":[{"id":"a","channel":"020000000001","ip":"10.0.0.1"}]})"));
  ASSERT_EQ(P::sourcesOf(item).size(), 1);
  Json data = P::parseData(item);
  data["sources"] = Json::array({Json{{"id", "b"}, {"channel", "020000000002"}, {"ip", "10.0.0.2"}}});
  P::writeData(item, data);
  const QList<Vi794Source> now = P::sourcesOf(item);
  ASSERT_EQ(now.size(), 1);
  EXPECT_EQ(now[0].id, QStringLiteral("b"));
}

TEST(Vi794Persistence, TheCanvasIsWrittenOnlyWhenItChanges) {
  struct Case {
    const char* data;
    Vi794Canvas canvas;
    const char* stored;  // nullptr: the text stays as it was
  } cases[] = {
      {R"({ "canvas" : "4k", "x": 1 })", Vi794Canvas::p4k, nullptr},
      {R"({ "canvas" : "720p", "x": 1 })", Vi794Canvas::p4k, "4k"},
      {R"({ "canvas" : 4, "x": 1 })", Vi794Canvas::p4k, "4k"},
      {R"({"x": 1})", Vi794Canvas::p1080, "1080p"},
  };
  for (const Case& c : cases) {
    DeviceItem item = withData(QString::fromLatin1(c.data));
    const qint64 encodes = P::encodeCount();
    P::setCanvas(item, c.canvas);
    if (!c.stored) {
      EXPECT_EQ(item.data, QString::fromLatin1(c.data));
      EXPECT_EQ(P::encodeCount(), encodes) << c.data;
    } else {
      EXPECT_EQ(P::parseData(item)["canvas"], c.stored) << c.data;
      EXPECT_EQ(P::parseData(item)["x"], 1) << c.data;
    }
    EXPECT_EQ(P::canvasOf(item), c.canvas) << c.data;
  }
}

TEST(Vi794Persistence, MergingAHubLibraryRenewsChangedStreams) {
  const QList<Vi794Source> existing =
      Vi794Source::ensureStreamCids({stream("s", QStringLiteral("rtsp://10.0.0.1/a")), tx("t", QStringLiteral("10.0.0.3"))});
  Vi794Source moved = existing[0];
  moved.rtspUrl = QStringLiteral("rtsp://10.0.0.1/b");
  const QList<Vi794Source> merged = P::mergeSources(existing, {moved, tx("n", QStringLiteral("10.0.0.8"), QStringLiteral("020000000008"))});
  ASSERT_EQ(merged.size(), 3);
  EXPECT_EQ(merged[0].id, QStringLiteral("s"));
  EXPECT_EQ(merged[0].rtspUrl, QStringLiteral("rtsp://10.0.0.1/b"));
  EXPECT_NE(merged[0].encoderChannel, existing[0].encoderChannel);
  EXPECT_EQ(merged[1].id, QStringLiteral("t"));
  EXPECT_EQ(merged[2].id, QStringLiteral("n"));
  EXPECT_EQ(P::mergeSources(existing, {}), existing);
}

class Vi794Store : public ::testing::Test {
 protected:
  test::TempAppDirs dirs;
  void SetUp() override {
    test::resetProcessWide();
    DeviceData::setRetryDelays({0, 0, 0});
    test::run(DeviceData::initDatabase());
    item = hubRecord();
    ASSERT_TRUE(test::run(DeviceData::insertDevice(item)));
    ASSERT_GE(item.id, 0);
  }
  void TearDown() override { test::resetProcessWide(); }

  std::optional<DeviceItem> stored() const {
    for (const DeviceItem& d : DeviceData::allDevices())
      if (d.id == item.id) return d;
    return std::nullopt;
  }

  DeviceItem item;
};

TEST_F(Vi794Store, PresetsStoreTheWholeListOnFirstChange) {
  Vi794ScenePreset mine = Vi794ScenePreset::fromCatalog(QStringLiteral("mine"), QStringLiteral("Mine"), Vi794LayoutCatalog::pipLtr());
  ASSERT_TRUE(test::run(P::upsertPreset(item, mine)));
  QList<Vi794ScenePreset> list = P::loadPresets(*stored());
  ASSERT_EQ(list.size(), 4);
  EXPECT_EQ(list.last().id, QStringLiteral("mine"));
  ASSERT_TRUE(test::run(P::upsertPreset(item, P::defaultPresets().first())));
  list = P::loadPresets(item);
  EXPECT_EQ(list.last().id, QStringLiteral("builtin_1x1"));  // an edited preset moves to the end
  ASSERT_TRUE(test::run(P::deletePreset(item, QStringLiteral("builtin_2x2"))));
  ASSERT_TRUE(test::run(P::deletePreset(item, QStringLiteral("nope"))));
  list = P::loadPresets(*stored());
  QStringList ids;
  for (const auto& p : list) ids << p.id;
  EXPECT_EQ(ids, (QStringList{QStringLiteral("builtin_3x3"), QStringLiteral("mine"), QStringLiteral("builtin_1x1")}));
}

TEST_F(Vi794Store, SavesRunOneAfterTheOtherAndReportTheStoresAnswer) {
  P::setCanvas(item, Vi794Canvas::p720);
  QCoro::Task<bool> first = P::persist(item);
  P::setCanvas(item, Vi794Canvas::p1080);
  QCoro::Task<bool> second = P::persist(item);
  EXPECT_TRUE(test::run(std::move(first)));
  EXPECT_TRUE(test::run(std::move(second)));
  EXPECT_EQ(P::pendingSaves(), 0);
  EXPECT_EQ(P::canvasOf(*stored()), Vi794Canvas(Vi794Canvas::p1080));

  DeviceItem fresh = hubRecord();  // never stored: nothing is written
  EXPECT_TRUE(test::run(P::persist(fresh)));
  EXPECT_EQ(fresh.id, -1);

  // A store that cannot write answers false (the page then says so).
  test::resetProcessWide();
  EXPECT_FALSE(test::run(P::persist(item)));
}

}  // namespace
}  // namespace persistence_test
}  // namespace brelo
