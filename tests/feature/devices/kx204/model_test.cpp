// Sources, canvases, channel ids, layouts and scenes: parsing, normalising
// and the geometry the window packets carry.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx204/vi794_channel_input.h"
#include "feature/devices/kx204/vi794_layout.h"
#include "feature/devices/kx204/vi794_scene.h"
#include "feature/devices/kx204/vi794_source.h"
#include "feature/devices/kx204/kx204_fixture.h"

namespace brelo {
namespace model_test {

namespace {

using kx204_test::stream;
using kx204_test::tx;

Json parse(const char* text) { return Json::parse(text); }

TEST(Vi794Channels, TypingAndCommittingChannelIds) {
  EXPECT_EQ(Vi794ChannelInput::formatChannelInput(QStringLiteral("0211")), QStringLiteral("02-11"));
  EXPECT_EQ(Vi794ChannelInput::formatChannelInput(QStringLiteral("021")), QStringLiteral("02-1"));
  EXPECT_EQ(Vi794ChannelInput::formatChannelInput(QStringLiteral("0123456789abcdef0123")),
            QStringLiteral("01-23-45-67-89-ab-cd-ef"));
  EXPECT_EQ(Vi794ChannelInput::formatChannelInput(QStringLiteral("zz:0G,1")), QStringLiteral("01"));
  EXPECT_EQ(Vi794ChannelInput::hexOnly(QStringLiteral("AB-cd:xx")), QStringLiteral("abcd"));
  const auto edit = Vi794ChannelInput::formatEdit(QStringLiteral("aabbc"));
  EXPECT_EQ(edit.text, QStringLiteral("aa-bb-c"));
  EXPECT_EQ(edit.caret, 7);

  const QString mac = QStringLiteral("02:11:22:33:44:55");
  EXPECT_EQ(Vi794ChannelInput::commitEncoderChannel(mac), QStringLiteral("02-11-22-33-44-55-00-01"));
  EXPECT_EQ(Vi794ChannelInput::commitChannel(mac), QStringLiteral("02-11-22-33-44-55-00-00"));
  EXPECT_EQ(Vi794ChannelInput::commitEncoderChannel(QStringLiteral("  ")), QString());
  EXPECT_EQ(Vi794ChannelInput::commitChannel(QStringLiteral("  ")), QString());
  EXPECT_EQ(Vi794ChannelInput::commitEncoderChannel(QStringLiteral("0211223344550007")),
            QStringLiteral("02-11-22-33-44-55-00-07"));
  // A committed id stays; a dashed text with six hex pairs is an encoder MAC.
  EXPECT_EQ(Vi794ChannelInput::commitEncoderChannel(QStringLiteral(" 02-11-22-33-44-55-00-07 ")),
            QStringLiteral("02-11-22-33-44-55-00-07"));
  EXPECT_EQ(Vi794ChannelInput::commitEncoderChannel(QStringLiteral("02-11-22-33-44-55-xx-yy")),
            QStringLiteral("02-11-22-33-44-55-00-01"));
  EXPECT_EQ(Vi794ChannelInput::commitEncoderChannel(QStringLiteral("02-11-22-33-44-55-00-0A")),
            QStringLiteral("02-11-22-33-44-55-00-0a"));
  EXPECT_EQ(Vi794ChannelInput::ethMacForWol(QStringLiteral("02-11-22-33-44-55-00-01")), QStringLiteral("02:11:22:33:44:55"));
  EXPECT_EQ(Vi794ChannelInput::ethMacForWol(QStringLiteral("0211")), std::nullopt);
}

TEST(Vi794Sources, ReadsStoredEntriesLeniently) {
  auto cam = Vi794Source::tryParse(parse(R"({"id":"cam1","stream":"rtsp://10.0.0.9/live"})"));
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->kind, Vi794SourceKind::stream);
  EXPECT_EQ(cam->label, QStringLiteral("cam1"));
  EXPECT_EQ(cam->encoderIp, QStringLiteral("10.0.0.9"));
  EXPECT_TRUE(cam->encoderChannel.isEmpty());
  EXPECT_TRUE(cam->visible);
  const auto library = Vi794Source::ensureStreamCids({*cam});
  EXPECT_EQ(library[0].encoderChannel, QStringLiteral("eb-51-ed-81-ee-93-49-02"));

  auto enc = Vi794Source::tryParse(parse(R"({"id":"t","ip":"10.0.0.4","channel":"AABBCCDDEEFF","visible":"false"})"));
  ASSERT_TRUE(enc);
  EXPECT_EQ(enc->kind, Vi794SourceKind::tx);
  EXPECT_EQ(enc->encoderChannel, QStringLiteral("aa-bb-cc-dd-ee-ff-00-01"));
  EXPECT_TRUE(enc->visible);  // a text "false" is no flag

  // Numbers given as text and text given as numbers read through their text form.
  auto numeric = Vi794Source::tryParse(parse(R"({"id":7,"label":12,"kind":" TX ","sourceCid":"020000000001","ip":"10.0.0.5"})"));
  ASSERT_TRUE(numeric);
  EXPECT_EQ(numeric->id, QStringLiteral("7"));
  EXPECT_EQ(numeric->label, QStringLiteral("12"));
  EXPECT_EQ(numeric->encoderChannel, QStringLiteral("02-00-00-00-00-01-00-01"));

  for (const char* bad : {R"({"id":"x","kind":"encoder"})", R"({"id":"x"})", R"({"kind":"tx","channel":"aa"})",
                          R"([1,2])", R"("text")", R"({"id":"","stream":"rtsp://h/"})", R"({"id":"s","kind":"rtsp"})"})
    EXPECT_FALSE(Vi794Source::tryParse(parse(bad))) << bad;
  EXPECT_EQ(Vi794Source::tryParse(parse(R"({"id":"e","label":"","channel":"ab"})"))->label, QString());
}

TEST(Vi794Sources, StreamsGetChannelIdsOfTheirOwn) {
  const auto out = Vi794Source::ensureStreamCids(
      {stream("a", "rtsp://10.0.0.1/x", "eb-51-ed-81-ee-93-49-05"), stream("b", "rtsp://10.0.0.2/x", "EB51ED81EE934905"),
       tx("t", "10.0.0.3", "020000000009"), stream("c", "rtsp://10.0.0.4/x", "02-00-00-00-00-09-00-01")},
      {QStringLiteral("eb-51-ed-81-ee-93-49-02")});
  EXPECT_EQ(out[0].encoderChannel, QStringLiteral("eb-51-ed-81-ee-93-49-05"));
  EXPECT_EQ(out[1].encoderChannel, QStringLiteral("eb-51-ed-81-ee-93-49-03"));  // 02 reserved, 05 taken
  EXPECT_EQ(out[2].encoderChannel, QStringLiteral("02-00-00-00-00-09-00-01"));
  EXPECT_EQ(out[3].encoderChannel, QStringLiteral("eb-51-ed-81-ee-93-49-04"));  // equals an encoder channel

  // A changed URL never keeps its old id, even when that id is free afterwards.
  const auto current = Vi794Source::ensureStreamCids({stream("s", "rtsp://10.0.0.1/a")});
  Vi794Source edited = current[0];
  edited.rtspUrl = QStringLiteral("rtsp://10.0.0.1/b");
  const auto next = Vi794Source::reconcileLibrary(current, {edited});
  EXPECT_NE(next[0].encoderChannel, current[0].encoderChannel);
  EXPECT_FALSE(next[0].encoderChannel.isEmpty());
  // The same URL keeps it.
  EXPECT_EQ(Vi794Source::reconcileLibrary(current, current)[0].encoderChannel, current[0].encoderChannel);
}

TEST(Vi794Sources, StreamUrlsGiveHostPortAddressAndCredentials) {
  Vi794StreamCredentials::resetCache();
  const auto defaults = Vi794StreamCredentials::defaults();
  EXPECT_EQ(defaults.second, QStringLiteral("tewpo"));
  const QString url = QStringLiteral("rtsp://viewer:s%3Acret@10.0.0.9:8554/live?x=1");
  EXPECT_EQ(Vi794Source::hostFromRtsp(url), QStringLiteral("10.0.0.9"));
  EXPECT_EQ(Vi794Source::destPortFromRtsp(url), 8554);
  EXPECT_EQ(Vi794Source::streamAddrForBind(url), QStringLiteral("rtsp://10.0.0.9:8554/live?x=1"));
  EXPECT_EQ(Vi794Source::credentialsFromRtsp(url), std::make_pair(QStringLiteral("viewer"), QStringLiteral("s:cret")));
  EXPECT_EQ(Vi794Source::credentialsFromRtsp(QStringLiteral("rtsp://us%40er@h/x")),
            std::make_pair(QStringLiteral("us@er"), defaults.second));
  EXPECT_EQ(Vi794Source::credentialsFromRtsp(QStringLiteral("rtsp://:pw@h/x")), defaults);
  EXPECT_EQ(Vi794Source::credentialsFromRtsp(QStringLiteral("rtsp://h/x")), defaults);
  EXPECT_EQ(Vi794Source::credentialsFromRtsp(QStringLiteral("rtsp://u:@h/x")), std::make_pair(QStringLiteral("u"), QString()));
  EXPECT_EQ(Vi794Source::destPortFromRtsp(QStringLiteral("rtsp://10.0.0.9/live")), 554);
  EXPECT_EQ(Vi794Source::destPortFromRtsp(QString()), 554);
  EXPECT_EQ(Vi794Source::streamAddrForBind(QStringLiteral(" rtsp://10.0.0.9/live ")), QStringLiteral("rtsp://10.0.0.9/live"));
  EXPECT_EQ(Vi794Source::hostFromRtsp(QStringLiteral("rtsp:///nohost")), std::nullopt);
  EXPECT_EQ(Vi794Source::hostFromRtsp(QStringLiteral("  ")), std::nullopt);
  EXPECT_EQ(Vi794Source::defaultTxRtsp(QStringLiteral(" 10.0.0.4 ")), QStringLiteral("rtsp://10.0.0.4:554/chn0/main"));
  EXPECT_EQ(Vi794Source::defaultTxRtsp(QString()), QString());
  EXPECT_EQ(tx("t", QStringLiteral("10.0.0.4")).effectiveStreamAddr(), QStringLiteral("rtsp://10.0.0.4:554/chn0/main"));
}

TEST(Vi794Sources, OneReadOfAStreamUrlAnswersAsTheSingleReaders) {
  for (const char* text : {"rtsp://viewer:s%3Acret@10.0.0.9:8554/live?x=1", "rtsp://us%40er@h/x", "rtsp://:pw@h/x",
                           "rtsp://u:@h/x", " rtsp://10.0.0.9/live ", "rtsp://10.0.0.9:0/live", "rtsp:///nohost",
                           "rtsp://[fe80::1]:8554/x", "10.0.0.9/live", "rtsp://u:p@bad host:99/x", "  ", "",
                           // Plain encoder addresses and their near misses.
                           "rtsp://10.0.0.9:554/chn0/main", "rtsp://10.0.0.9", "rtsp://10.0.0.9:65535/a-b_c.d~e//f",
                           "rtsp://10.0.0.9:65536/a", "rtsp://10.0.0.9:0554/a", "rtsp://10.0.0.9:/a", "rtsp://010.0.0.9/a",
                           "rtsp://10.0.0.256/a", "rtsp://10.0.0/a", "rtsp://10.0.0.9.1/a", "rtsp://1000.0.0.9/a",
                           "RTSP://10.0.0.9/a", "rtsp://10.0.0.9/a b", "rtsp://10.0.0.9/%41", "rtsp://10.0.0.9/a?b",
                           "rtsp://10.0.0.9x/a", "rtsp://0.0.0.0:1/"}) {
    const QString url = QString::fromLatin1(text);
    const Vi794StreamUrl read = Vi794StreamUrl::read(url);
    EXPECT_EQ(read.host, Vi794Source::hostFromRtsp(url)) << text;
    EXPECT_EQ(read.destPort, Vi794Source::destPortFromRtsp(url)) << text;
    EXPECT_EQ(read.credentials, Vi794Source::credentialsFromRtsp(url)) << text;
    EXPECT_EQ(read.bindAddr, Vi794Source::streamAddrForBind(url)) << text;
  }
  const Vi794StreamUrl read = Vi794StreamUrl::read(QStringLiteral("rtsp://viewer:pw@10.0.0.9:8554/live"));
  EXPECT_EQ(read.host, QStringLiteral("10.0.0.9"));
  EXPECT_EQ(read.destPort, 8554);
  EXPECT_EQ(read.credentials, std::make_pair(QStringLiteral("viewer"), QStringLiteral("pw")));
  EXPECT_EQ(read.bindAddr, QStringLiteral("rtsp://10.0.0.9:8554/live"));
}

TEST(Vi794Canvases, ParseKeysAndAliasesOnly) {
  for (const char* text : {"4K", "4k", "2160p", "4k60", "p4k", " 4K "})
    EXPECT_EQ(Vi794Canvas::tryParse(QString::fromLatin1(text)), Vi794Canvas(Vi794Canvas::p4k)) << text;
  EXPECT_EQ(Vi794Canvas::tryParse(QStringLiteral("4096")), Vi794Canvas(Vi794Canvas::p4096p60));
  EXPECT_EQ(Vi794Canvas::tryParse(QStringLiteral("1920X1200")), Vi794Canvas(Vi794Canvas::p1920x1200));
  EXPECT_EQ(Vi794Canvas::tryParse(QStringLiteral("4096@60")), std::nullopt);
  EXPECT_EQ(Vi794Canvas::tryParse(QStringLiteral("1360×768")), std::nullopt);
  EXPECT_EQ(Vi794Canvas::tryParse(QString()), std::nullopt);
  EXPECT_EQ(Vi794Canvas::all().size(), 20);
  EXPECT_EQ(Vi794Canvas(Vi794Canvas::p4k).fullPos(), QStringLiteral("0|0|3840|2160"));
  EXPECT_EQ(Vi794Canvas(Vi794Canvas::p1360x768).label(), QStringLiteral("1360×768"));
  EXPECT_EQ(Vi794Canvas(Vi794Canvas::p720p50).timing(), QStringLiteral("1280*720|440|220|40|5|20|5|74250|1280|720"));
}

TEST(Vi794Layouts, CatalogueLookupAndGeometry) {
  EXPECT_FALSE(Vi794LayoutCatalog::byId(QString()));
  EXPECT_FALSE(Vi794LayoutCatalog::byId(std::nullopt));
  EXPECT_FALSE(Vi794LayoutCatalog::byId(QStringLiteral("custom")));
  EXPECT_EQ(Vi794LayoutCatalog::all().size(), 7);
  EXPECT_EQ(Vi794LayoutCatalog::resolve(QList<LayoutCell>{}, QStringLiteral("grid_9x9")).id, QStringLiteral("full"));
  const LayoutCell one{5, FracRect{0.1, 0.1, 0.5, 0.5}};
  const LayoutTemplate custom = Vi794LayoutCatalog::resolve(QList<LayoutCell>{one}, QStringLiteral("grid_2x2"));
  EXPECT_EQ(custom.id, QStringLiteral("custom"));
  EXPECT_EQ(custom.cells, QList<LayoutCell>{one});

  for (const char* bad : {R"({"index":0,"frac":{"x":0,"y":0,"w":1,"h":1}})", R"({"index":-2,"frac":{"x":0,"y":0,"w":1,"h":1}})",
                          R"({"index":1})", R"({"index":1,"frac":{"x":0,"y":0,"w":1}})"})
    EXPECT_FALSE(LayoutCell::tryParse(Json::parse(bad))) << bad;
  EXPECT_EQ(LayoutCell::tryParse(Json::parse(R"({"index":"3","frac":{"x":"0.5","y":0,"w":1,"h":1}})"))->index, 3);
  EXPECT_EQ(LayoutCell::tryParse(Json::parse(R"({"index":3.9,"frac":{"x":"0.5","y":0,"w":1,"h":1}})"))->frac.x, 0.5);

  EXPECT_TRUE((FracRect{1.0 / 3, 0, 0, 0}).nearlyEquals(FracRect{0.3333333, 0, 0, 0}));
  EXPECT_FALSE((FracRect{0.333, 0, 0, 0}).nearlyEquals(FracRect{0.334, 0, 0, 0}));
  EXPECT_EQ(Vi794LayoutCatalog::grid3x3().cells[1].frac.toPos(Vi794Canvas::p1080), QStringLiteral("640|0|640|360"));
  EXPECT_EQ(Vi794LayoutCatalog::grid3x3().cells[1].frac.toPos(Vi794Canvas::p720), QStringLiteral("427|0|427|240"));
  EXPECT_EQ(Vi794LayoutCatalog::grid2x2().cells[3].frac.toPos(Vi794Canvas::p4k), QStringLiteral("1920|1080|1920|1080"));
  EXPECT_EQ(Vi794LayoutCatalog::pipBtt().cells[0].frac.toPos(Vi794Canvas::p1080), QStringLiteral("0|270|1920|810"));
}

TEST(Vi794Layouts, StoredCellsDropBadIndicesAndClampFractions) {
  const QList<LayoutCell> cells = vi794ReadStoredCells(Json::parse(R"([
    {"index":2,"frac":{"x":-0.5,"y":0.2,"w":1.7,"h":"0.5"}},
    {"index":2,"frac":{"x":0,"y":0,"w":1,"h":1}},
    {"index":1001,"frac":{"x":0,"y":0,"w":1,"h":1}},
    {"index":99999999999,"frac":{"x":0,"y":0,"w":1,"h":1}},
    {"index":1000,"frac":{"x":0,"y":0,"w":0.5,"h":0.5}},
    "junk"])"));
  ASSERT_EQ(cells.size(), 2);
  EXPECT_EQ(cells[0].index, 2);
  EXPECT_EQ(cells[0].frac, (FracRect{0, 0.2, 1, 0.5}));
  EXPECT_EQ(cells[1].index, 1000);
  EXPECT_TRUE(vi794ReadStoredCells(Json::parse(R"({"index":1})")).isEmpty());
}

TEST(Vi794Recipes, IndexRecipesPlaceSourcesInOrder) {
  const QList<Vi794Source> two{tx("a"), tx("b")};
  const SlotMap grid = Vi794IndexRecipes::slotsBySourceIndex(two, QStringLiteral("grid_2x2"));
  EXPECT_EQ(grid, (SlotMap{{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, std::nullopt}, {4, std::nullopt}}));
  QList<Vi794Source> five{tx("1"), tx("2"), tx("3"), tx("4"), tx("5")};
  const SceneRecipe pip = Vi794IndexRecipes::indexedLayout(Vi794Canvas::p1080, five, QStringLiteral("pip_ltr"));
  EXPECT_EQ(pip.paneSlots.size(), 4);
  EXPECT_EQ(pip.sources.size(), 5);
  const SceneRecipe unknown = Vi794IndexRecipes::indexedLayout(Vi794Canvas::p1080, two, QStringLiteral("grid_9x9"));
  EXPECT_EQ(unknown.templateId, QStringLiteral("grid_9x9"));
  EXPECT_EQ(unknown.paneSlots, (SlotMap{{1, QStringLiteral("a")}}));
  EXPECT_EQ(Vi794IndexRecipes::layoutShapeOnly(Vi794Canvas::p1080, QStringLiteral("nope")).templateId, QStringLiteral("full"));
  EXPECT_FALSE(Vi794IndexRecipes::fullscreenFirstSource(Vi794Canvas::p1080, {}));
  EXPECT_EQ(Vi794IndexRecipes::fullscreenFirstSource(Vi794Canvas::p1080, two)->sources.size(), 1);
  EXPECT_EQ(jsonEncode(Vi794IndexRecipes::layoutShapeOnly(Vi794Canvas::p720, QStringLiteral("full")).toJson()),
            QStringLiteral(R"({"templateId":"full","slots":{"1":null},"canvas":"720p"})"));
}

TEST(Vi794Scenes, ReadingFillsPanesAndInfersKinds) {
  auto custom = DesiredScene::tryParse(Json::parse(
      R"({"templateId":"grid_2x2","canvas":"bogus","slots":{"1":"a","x":"b"},"cells":[{"index":1,"frac":{"x":0,"y":0,"w":1,"h":1}}]})"));
  ASSERT_TRUE(custom);
  EXPECT_EQ(custom->templateId, QStringLiteral("custom"));
  EXPECT_EQ(custom->canvas, Vi794Canvas(Vi794Canvas::p4k));
  auto grid = DesiredScene::tryParse(Json::parse(R"({"templateId":"grid_2x2","slots":{"1":"a","7":"  "}})"));
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->paneSlots, (SlotMap{{1, QStringLiteral("a")}, {7, std::nullopt}, {2, std::nullopt}, {3, std::nullopt},
                                      {4, std::nullopt}}));
  EXPECT_FALSE(DesiredScene::tryParse(Json::parse(R"({"templateId":""})")));

  auto w = AppliedWindow::tryParse(Json::parse(
      R"({"slotIndex":"1","handle":400,"streamKey":1600000001,"sourceId":"s","encoderChannel":"AA-BB-CC-DD-EE-FF-00-00","rtspUrl":"rtsp://h/x"})"));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->kind, Vi794SourceKind::tx);
  auto s = AppliedWindow::tryParse(Json::parse(
      R"({"slotIndex":1,"handle":400,"streamKey":1600000001,"sourceId":"s","encoderChannel":"aa-bb-cc-dd-ee-ff-00-02","rtspUrl":"rtsp://h/x"})"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->kind, Vi794SourceKind::stream);
  EXPECT_FALSE(AppliedWindow::tryParse(Json::parse(R"({"slotIndex":"one","handle":400,"streamKey":1,"sourceId":"s"})")));
}

TEST(Vi794Scenes, PendingChangesAgainstWhatWasApplied) {
  EXPECT_EQ(DesiredScene::empty(Vi794Canvas::p4k).pendingChangeCount(std::nullopt), 0);
  EXPECT_EQ(DesiredScene::empty(Vi794Canvas::p1080).pendingChangeCount(std::nullopt), 1);
  const DesiredScene want{QStringLiteral("grid_2x2"), SlotMap{{1, QStringLiteral("a")}, {2, QStringLiteral("b")}},
                          Vi794Canvas::p4k, std::nullopt};
  EXPECT_EQ(want.pendingChangeCount(std::nullopt), 3);
  LastAppliedScene last;
  last.templateId = QStringLiteral("grid_2x2");
  last.canvas = Vi794Canvas::p1080;
  last.paneSlots = SlotMap{{1, QStringLiteral("a")}, {3, QStringLiteral("c")}};
  EXPECT_EQ(want.pendingChangeCount(last), 3);  // canvas, pane 2, pane 3
  const DesiredScene back = DesiredScene::fromApplied(last);
  EXPECT_EQ(back.templateId, QStringLiteral("grid_2x2"));
  EXPECT_EQ(back.pendingChangeCount(last), 0);
}

TEST(Vi794Presets, CatalogueStartersAndFreeform) {
  Vi794ScenePreset p = Vi794ScenePreset::fromCatalog(QStringLiteral("p"), QStringLiteral("P"), Vi794LayoutCatalog::grid2x2());
  EXPECT_FALSE(p.isFreeform());
  EXPECT_EQ(p.toDesired().templateId, QStringLiteral("grid_2x2"));
  EXPECT_FALSE(p.toDesired().cells);
  auto round = Vi794ScenePreset::tryParse(p.toJson());
  ASSERT_TRUE(round);
  EXPECT_EQ(*round, p);
  p.cells[0].frac.w = 0.4;
  EXPECT_TRUE(p.isFreeform());
  EXPECT_EQ(p.toDesired().templateId, QStringLiteral("custom"));
  EXPECT_TRUE(p.toDesired().cells);
  EXPECT_FALSE(Vi794ScenePreset::tryParse(Json::parse(R"({"id":"x","label":"y","cells":[]})")));
}

}  // namespace
}  // namespace model_test
}  // namespace brelo
