// Layout presets and their stored form, the read-modify-write steps, the
// page's current state, sources, poll modes and gate, the demo decoder and
// the canvas geometry of a layout.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/json.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/fake_vorrin_decoder_cgi.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/layout_canvas_geometry.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_current_state.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_layouts.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_rmw.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_poll_mode.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_source_draft.h"
#include "support/test_support.h"

namespace brelo::remotes {
namespace layouts_and_state_test {

namespace {

Json parse(const char* text) { return Json::parse(text); }

TEST(VorrinPresets, FromJsonFillsDefaults) {
  const VorrinLayoutPreset empty = VorrinLayoutPreset::fromJson(Json::object());
  EXPECT_EQ(empty.id(), "custom");
  EXPECT_EQ(empty.label(), "Custom");
  EXPECT_EQ(empty.wndnum(), 4);
  EXPECT_FALSE(empty.playlist().has_value());
  ASSERT_EQ(empty.windows().size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(empty.windows()[i], (VorrinWindowGeom{0, 0, 1920, 1080, i, 0}));

  const VorrinLayoutPreset p = VorrinLayoutPreset::fromJson(parse(
      R"({"wndnum":9,"windows":[{"x":12.9},5,{"priority":7,"show":0}],"playlist":[{"uri":"a","cache":3},null],"uris":["q","r","s","t"]})"));
  EXPECT_EQ(p.wndnum(), 4);
  EXPECT_EQ(p.windows()[0], (VorrinWindowGeom{12, 0, 0, 0, 0, 1}));
  EXPECT_EQ(p.windows()[1], (VorrinWindowGeom{0, 0, 0, 0, 7, 0}));
  EXPECT_EQ(p.windows()[2].priority, 2);
  EXPECT_EQ(p.windows()[2].show, 0);
  ASSERT_TRUE(p.playlist().has_value());
  EXPECT_EQ(p.playlistUris(), (QStringList{"a", "", "", ""}));
  EXPECT_EQ((*p.playlist())[0].cache, "3");
  EXPECT_EQ(VorrinLayoutPreset::fromJson(parse(R"({"wndnum":0,"uris":[null,"b"]})")).playlistUris(),
            (QStringList{"", "b", "", ""}));

  EXPECT_THROW(VorrinLayoutPreset::fromJson(parse(R"({"wndnum":"2"})")), VorrinFormatError);
  EXPECT_THROW(VorrinLayoutPreset::fromJson(parse(R"({"id":5})")), VorrinFormatError);
  EXPECT_THROW(VorrinLayoutPreset::fromJson(parse(R"({"windows":[{"x":"1"}]})")), VorrinFormatError);
}

TEST(VorrinPresets, ToJsonPadsThePlaylistAndRoundTrips) {
  const VorrinLayoutPreset p(QStringLiteral("u1"), QStringLiteral("Mine"), 2, VorrinLayoutPreset::builtin2x2().windows(),
                             false, QList<VorrinPlaylistUri>{{"a", "1", {}, {}}, {"b", {}, {}, {}}});
  const Json j = p.toJson();
  EXPECT_EQ(jsonEncode(j["playlist"]), R"([{"uri":"a","cache":"1"},{"uri":"b"},{"uri":""},{"uri":""}])");
  EXPECT_EQ(jsonEncode(j).left(36), R"({"id":"u1","label":"Mine","wndnum":2)");
  const VorrinLayoutPreset back = VorrinLayoutPreset::fromJson(j);
  EXPECT_EQ(back.windows(), p.windows());
  EXPECT_EQ(back.playlistSlots(), p.playlistSlots());
  EXPECT_FALSE(back.builtIn());
}

TEST(VorrinPresets, MatchRecipePrefersUserPresets) {
  const VorrinLayoutPreset mine(QStringLiteral("u"), QStringLiteral("U"), 4, VorrinLayoutPreset::builtin2x2().windows(),
                                false, std::nullopt);
  const auto all = VorrinDecoderLayouts::allPresets({mine});
  VorrinVopos quad{1920, 1080, 4, 0, VorrinLayoutPreset::builtin2x2().windows()};
  EXPECT_EQ(VorrinDecoderLayouts::matchRecipe(quad, all)->id(), "u");

  VorrinVopos single{1920, 1080, 1, 0, VorrinLayoutPreset::builtin1x1().windows()};
  single.windows[1] = {50, 50, 10, 10, 1, 0};  // hidden windows are not compared
  EXPECT_EQ(VorrinDecoderLayouts::matchRecipe(single, all)->id(), "builtin_1x1");
  single.windows.removeLast();
  EXPECT_FALSE(VorrinDecoderLayouts::matchRecipe(single, all).has_value());
  EXPECT_FALSE(VorrinDecoderLayouts::matchRecipe(std::nullopt, all).has_value());
}

TEST(VorrinPresets, FromVoposCountsShownWindows) {
  VorrinVopos v{1280, 720, 4, 0, {{0, 0, 1, 1, 0, 1}, {0, 0, 1, 1, 1, 0}, {0, 0, 1, 1, 2, 1}}};
  const VorrinLayoutPreset p = VorrinLayoutPreset::fromVopos("id", "L", {}, v);
  EXPECT_EQ(p.wndnum(), 2);
  EXPECT_EQ(p.windows()[3], (VorrinWindowGeom{0, 0, 1280, 720, 3, 0}));
  EXPECT_EQ(p.playlistUris(), (QStringList{"", "", "", ""}));
  v.windows = {};
  v.wndnum = 0;
  EXPECT_EQ(VorrinLayoutPreset::fromVopos("id", "L", {}, v).wndnum(), 4);
}

TEST(VorrinRmw, ModifySteps) {
  const VorrinPlaylist base{3, {{"a", "800", "0", "1"}, {"b", {}, {}, {}}}};
  const VorrinPlaylist two = VorrinDecoderRmw::replaceAllUris(base, {"x", "y"});
  EXPECT_EQ(two.uris[0], (VorrinPlaylistUri{"x", "800", "0", "1"}));
  EXPECT_EQ(two.uris[2], VorrinPlaylistUri::empty());
  EXPECT_EQ(two.wnd, 3);
  EXPECT_EQ(VorrinDecoderRmw::replaceAllUris(base, {"1", "2", "3", "4", "5", "6"}).uris.size(), 4);

  const VorrinLayoutPreset zero(QStringLiteral("z"), QStringLiteral("Z"), 0, {}, false, std::nullopt);
  const VorrinLayoutPreset nine(QStringLiteral("n"), QStringLiteral("N"), 9, {}, false, std::nullopt);
  EXPECT_EQ(VorrinDecoderRmw::applyPresetPlaylist(base, zero).wnd, 1);
  EXPECT_EQ(VorrinDecoderRmw::applyPresetPlaylist(base, nine).wnd, 4);
  EXPECT_EQ(VorrinDecoderRmw::applyPresetPlaylist(base, zero).uris, base.uris);

  const VorrinVopos big{3840, 2160, 2, 1, {}};
  const VorrinVopos placed = VorrinDecoderRmw::applyPreset(big, VorrinLayoutPreset::builtin2x2());
  EXPECT_EQ(placed, (VorrinVopos{1920, 1080, 4, 0, VorrinLayoutPreset::builtin2x2().windows()}));

  EXPECT_EQ(VorrinDecoderRmw::defaultRoster(VorrinDecoderCapabilities::vorrin857()),
            (QStringList{"rtsp://192.168.1.168/0", "rtsp://192.168.1.168/1", "rtsp://192.168.1.168/2",
                         "rtsp://192.168.1.168/3"}));
}

TEST(VorrinCurrentState, ReadsDefaultsAndRoundTrips) {
  const VorrinDecoderCurrentState empty = VorrinDecoderCurrentState::fromJson(Json::object());
  EXPECT_EQ(empty.status, VorrinStatus{});
  EXPECT_FALSE(empty.vopos.has_value());
  EXPECT_EQ(empty.playlist, vorrinPadSlots({}));
  EXPECT_FALSE(empty.desiredPlaylist.has_value());
  EXPECT_EQ(empty.resolvedDesiredSlots(), empty.playlist);

  const VorrinDecoderCurrentState odd = VorrinDecoderCurrentState::fromJson(parse(
      R"({"desiredPlaylist":null,"playlist":["a",null,{"uri":"b"},"c","d","e","f"],"vopos":{"windows":[{},{"show":0}]}})"));
  EXPECT_EQ(odd.desiredPlaylist, vorrinPadSlots({}));
  EXPECT_EQ(odd.liveUris(), (QStringList{"a", "b", "c", "d"}));
  ASSERT_TRUE(odd.vopos.has_value());
  EXPECT_EQ(odd.vopos->windows.size(), 2);
  EXPECT_EQ(odd.vopos->screenWidth, 1920);
  EXPECT_EQ(odd.vopos->windows[1].priority, 1);
  EXPECT_THROW(VorrinDecoderCurrentState::fromJson(parse(R"({"selectedWindow":"1"})")), VorrinFormatError);

  VorrinDecoderCurrentState st;
  st.status = {"1.2", "m", {}, 2, "Lobby"};
  st.vopos = VorrinVopos{1920, 1080, 4, 0, VorrinLayoutPreset::builtin2x2().windows()};
  st.playlist = vorrinPadSlots({{"rtsp://a", "500", "1", "0"}});
  st.desiredPlaylist = vorrinPadSlots({{"rtsp://b", {}, {}, {}}});
  st.sources = {VorrinSourceDraft("s1", "rtsp://a", "Cam", false)};
  st.selectedWindow = 2;
  st.appliedPresetId = QStringLiteral("builtin_2x2");
  const Json j = st.toJson();
  EXPECT_EQ(QString::fromStdString(j.begin().key()), "status");
  EXPECT_FALSE(j.contains("desiredVopos"));
  EXPECT_FALSE(j.contains("selectedPresetId"));
  EXPECT_EQ(VorrinDecoderCurrentState::fromJson(j), st);

  VorrinDecoderCurrentState shortList;
  shortList.playlist = {{"x", {}, {}, {}}};
  EXPECT_EQ(jsonEncode(shortList.toJson()["playlist"]), R"([{"uri":"x"},{"uri":""},{"uri":""},{"uri":""}])");
}

TEST(VorrinSources, ParseAndLabels) {
  const auto noId = VorrinSourceDraft::tryParse(parse(R"({"uri":"  rtsp://10.0.0.5/a  ","visible":"false"})"));
  ASSERT_TRUE(noId.has_value());
  EXPECT_TRUE(noId->id().startsWith("s_"));
  EXPECT_EQ(noId->uri(), "  rtsp://10.0.0.5/a  ");
  EXPECT_TRUE(noId->visible());
  EXPECT_EQ(noId->id(), VorrinSourceDraft::tryParse(parse(R"({"uri":"  rtsp://10.0.0.5/a  "})"))->id());
  EXPECT_FALSE(VorrinSourceDraft::tryParse(parse(R"({"uri":"  "})")).has_value());
  EXPECT_FALSE(VorrinSourceDraft::tryParse(parse("[1]")).has_value());
  const VorrinSourceDraft hidden = noId->copyWith(std::nullopt, QStringLiteral("Cam")).copyWith(std::nullopt, std::nullopt, false);
  EXPECT_EQ(hidden.id(), noId->id());
  EXPECT_EQ(hidden.displayLabel(), "Cam");

  const std::pair<const char*, const char*> labels[] = {
      {"", "Empty"},
      {"   ", "Empty"},
      {"rtsp://192.168.1.168/0", "192.168.1.168/0"},
      {"rtsp://10.0.0.5:554/", "10.0.0.5"},
      {"rtsp://user:pw@10.0.0.5/x", "10.0.0.5/x"},
      {"rtsp://10.0.0.5/streams/main/channel1", "10.0.0.5/streams/main/ch\u2026"},
      {"abcdefghijklmnopqrstuvwxyz12", "abcdefghijklmnopqrstuvwxyz12"},
      {"abcdefghijklmnopqrstuvwxyz1234567", "abcdefghijklmnopqrstuvwxyz\u2026"},
  };
  for (const auto& [in, out] : labels) EXPECT_EQ(VorrinSourceDraft::shortUriLabel(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(VorrinPoll, ModesAndGate) {
  EXPECT_EQ(VorrinPollModes::tryParse(3), VorrinPollMode::steady);
  EXPECT_EQ(VorrinPollModes::tryParse("full"), VorrinPollMode::full);
  for (const Json& bad : {Json(5), Json(-1), Json("Full"), Json("3"), Json(2.0), Json(nullptr)})
    EXPECT_FALSE(VorrinPollModes::tryParse(bad).has_value()) << bad.dump();
  EXPECT_EQ(VorrinPollModes::fromIndex(7), VorrinPollMode::full);
  EXPECT_EQ(VorrinPollModes::fromIndex(-2), VorrinPollMode::off);
  EXPECT_EQ(VorrinPollModes::idleInterval(VorrinPollMode::steady), std::chrono::seconds(10));
  EXPECT_FALSE(VorrinPollModes::idleInterval(VorrinPollMode::confirm).has_value());

  VorrinPollGate gate;
  gate.endWrite();
  EXPECT_EQ(gate.inFlight(), 0);
  EXPECT_EQ(gate.beginOptimistic(), 1);
  EXPECT_EQ(gate.beginOptimistic(), 2);
  gate.endWrite();
  EXPECT_EQ(gate.inFlight(), 1);
  EXPECT_EQ(gate.generation(), 2);
}

TEST(VorrinDemoDecoder, AnswersFromMemory) {
  FakeVorrinDecoderCgi demo(VorrinDecoderCapabilities::vorrin857());
  const VorrinStatus s = test::run(demo.getStatus());
  EXPECT_EQ(s.module, "Vorrin-857 TR4NDI");
  EXPECT_EQ(s.deviceName, "Vorrin-857 TR4NDI (demo)");
  EXPECT_TRUE(test::run(demo.applyLayoutPreset(VorrinLayoutPreset::builtin2x2())).ok);
  const VorrinVopos v = test::run(demo.getVopos());
  EXPECT_EQ(v.windows, VorrinLayoutPreset::builtin2x2().windows());
  EXPECT_EQ(v.wndnum, 4);
  EXPECT_EQ(test::run(demo.getPlaylist()).wnd, 4);
  EXPECT_EQ(test::run(demo.getStatus()).wndnum, 1);
  EXPECT_TRUE(test::run(demo.applyPlaylistUris({"a", "b", "c", "d"})).ok);
  const VorrinPlaylist p = test::run(demo.getPlaylist());
  EXPECT_EQ(p.uris[3], (VorrinPlaylistUri{"d", {}, {}, {}}));
}

TEST(VorrinCanvas, ScreenBelowOnePixelIsDrawnAsFullHd) {
  for (const auto& [w, h] : {std::pair{0, 1080}, std::pair{1920, 0}, std::pair{-5, -5}}) {
    const VorrinVopos v{w, h, 1, 0, {{0, 0, 500, 500, 0, 1}}};
    const VorrinCanvasGeometry g = vorrinCanvasGeometry(v);
    EXPECT_EQ(g.screenWidth, 1920);
    EXPECT_EQ(g.screenHeight, 1080);
    ASSERT_EQ(g.rects.size(), 1);
    EXPECT_DOUBLE_EQ(g.rects[0].fw, 500.0 / 1920);
    EXPECT_DOUBLE_EQ(g.rects[0].fh, 500.0 / 1080);
  }
}

TEST(VorrinCanvas, RectanglesFromShownWindowsOrTheCount) {
  const VorrinVopos wide{1000, 500, 2, 0, {{0, 0, 5000, 0, 0, 1}, {0, 0, 1000, 1, 1, 1}, {10, 10, 10, 10, 2, 0}}};
  const VorrinCanvasGeometry g = vorrinCanvasGeometry(wide);
  ASSERT_EQ(g.rects.size(), 1);  // window 1 repeats window 0 after limiting
  EXPECT_EQ(g.rects[0], (VorrinCanvasRect{0, 0, 0, 1000, 1, 0, 0, 1, 1.0 / 500}));
  const VorrinCanvasGeometry none = vorrinCanvasGeometry(VorrinVopos{1920, 1080, 3, 0, {}});
  ASSERT_EQ(none.rects.size(), 3);
  EXPECT_EQ(none.rects[2].y, 540);
  EXPECT_EQ(vorrinCanvasGeometry(std::nullopt).rects.size(), 4);
  EXPECT_EQ(vorrinCanvasGeometry(VorrinVopos{1920, 1080, 1, 0, {}}).rects[0].w, 1920);
}

}  // namespace
}  // namespace layouts_and_state_test
}  // namespace brelo::remotes

namespace brelo::remotes {
namespace layouts_and_state_test {

namespace {

TEST(VorrinSources, ShownUrisMaskTheirPassword) {
  const std::pair<const char*, const char*> cases[] = {
      {"rtsp://user:secret@10.0.0.5/live?a=b", "rtsp://user:****@10.0.0.5/live?a=b"},
      {"rtsp://user:p@ss@10.0.0.5:554/x", "rtsp://user:****@10.0.0.5:554/x"},
      {"rtsp://user@10.0.0.5/x", "rtsp://user@10.0.0.5/x"},
      {"rtsp://10.0.0.5/x?u=a:b@c", "rtsp://10.0.0.5/x?u=a:b@c"},
      {"rtsp://10.0.0.5:554/", "rtsp://10.0.0.5:554/"},
      {"not a uri", "not a uri"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(VorrinSourceDraft::maskedUri(QString::fromLatin1(in)), out) << in;
}

// An edit shown masked: the mask left in place (same user) stands for the
// stored password; a new password, another user or no password is taken as
// typed.
TEST(VorrinSources, AMaskLeftInAnEditKeepsTheStoredPassword) {
  const char* stored = "rtsp://viewer:secret@10.0.0.40:554/live/main";
  const std::pair<const char*, const char*> cases[] = {
      {"rtsp://viewer:****@10.0.0.40:554/live/main", "rtsp://viewer:secret@10.0.0.40:554/live/main"},
      {"rtsp://viewer:****@10.0.0.41:554/live/sub", "rtsp://viewer:secret@10.0.0.41:554/live/sub"},
      {"rtsp://viewer:other@10.0.0.40:554/live/main", "rtsp://viewer:other@10.0.0.40:554/live/main"},
      {"rtsp://admin:****@10.0.0.40:554/live/main", "rtsp://admin:****@10.0.0.40:554/live/main"},
      {"rtsp://10.0.0.40:554/live/main", "rtsp://10.0.0.40:554/live/main"},
  };
  for (const auto& [typed, out] : cases)
    EXPECT_EQ(VorrinSourceDraft::unmaskedUri(QString::fromLatin1(typed), QString::fromLatin1(stored)), out) << typed;
  // A source stored without a password keeps a typed "****" as it is.
  EXPECT_EQ(VorrinSourceDraft::unmaskedUri(QStringLiteral("rtsp://u:****@h/x"), QStringLiteral("rtsp://h/x")),
            "rtsp://u:****@h/x");
}

}  // namespace
}  // namespace layouts_and_state_test
}  // namespace brelo::remotes
