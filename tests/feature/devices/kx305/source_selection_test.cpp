// The routing page's cards and dialogs without a window: the shared helpers,
// the input card's routing action, the wall's output selection and presets,
// the source dialog's model and unit controls; a loopback controller on
// 127.0.35.10x:23.
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/kxy_controller_fake.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/refresh_system.h"
#include "feature/devices/kx305/source_selection.h"
#include "kx305_fixture.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx305;
using brelo::test::KxyControllerFake;
using brelo::test::run;
using brelo::test::waitUntil;

namespace source_selection_test {

namespace kx305_source_selection_test {

TEST(Kx305RoutingHelpers, WallDisplayNamesAndNameMatches) {
  struct Row { const char* value; const char* shown; };
  for (const Row& r : {Row{"null", ""}, Row{"\"null\"", ""}, Row{"\"lobby_east\"", "east"}, Row{"\"lobby_\"", ""},
                       Row{"\"Lobby\"", "Lobby"}, Row{"\"VW_a_b\"", "b"}})
    EXPECT_EQ(videoWallDisplayName(Json::parse(r.value)).toStdString(), r.shown) << r.value;
  const Json unit = Json::parse(R"({"aliasName": "null", "trueName": "ENC-001", "txName": "X"})");
  EXPECT_FALSE(unitMatchesName(unit, Json()));
  EXPECT_FALSE(unitMatchesName(unit, "null"));
  EXPECT_FALSE(unitMatchesName(unit, ""));
  EXPECT_TRUE(unitMatchesName(unit, "ENC-001"));
  EXPECT_TRUE(unitMatchesName(unit, "X"));
  EXPECT_FALSE(unitMatchesName(unit, "ENC-002"));
}

TEST(Kx305RoutingHelpers, FindPortMapReturnsACopy) {
  Device d;
  d.ports()["inputs"] = Json::parse(R"(["x", {"aliasName": "A"}, {"aliasName": "B"}])");
  Json found = findPortMap(d.ports()["inputs"], [](const Json& e) { return e.contains("aliasName"); });
  EXPECT_EQ(found["aliasName"], "A");
  found["aliasName"] = "changed";
  EXPECT_EQ(d.ports()["inputs"][1]["aliasName"], "A");
  EXPECT_EQ(findPortMap(Json("text"), [](const Json&) { return true; }), Json::object());
  EXPECT_EQ(findPortMap(d.ports()["inputs"], [](const Json&) { return false; }), Json::object());
}

TEST(Kx305RoutingHelpers, InputCardMarks) {
  const Json input = Json::parse(R"({"aliasName": "Laptop", "trueName": "ENC-001"})");
  struct Row { const char* tile; CardFrame frame; bool tv; bool speaker; };
  for (const Row& r : {Row{R"({"inputVideo": "Laptop", "inputAudio": "Laptop"})", CardFrame::video, true, false},
                       Row{R"({"inputVideo": "PC", "inputAudio": "Laptop"})", CardFrame::audio, false, true},
                       Row{R"({"inputVideo": "PC"})", CardFrame::none, false, false}, Row{R"({})", CardFrame::none, false, false},
                       // Sources named by true name, as before rebinding.
                       Row{R"({"inputVideo": "ENC-001", "inputAudio": "ENC-001"})", CardFrame::video, true, false},
                       Row{R"({"inputVideo": "PC", "inputAudio": "ENC-001"})", CardFrame::audio, false, true},
                       Row{R"({"inputVideo": "ENC-001", "inputAudio": "Laptop"})", CardFrame::video, true, false},
                       Row{R"({"inputVideo": "ENC-002", "inputAudio": "ENC-002"})", CardFrame::none, false, false}}) {
    const InputCardMarks m = inputCardMarks(Json::parse(r.tile), input);
    EXPECT_EQ(m.frame, r.frame) << r.tile;
    EXPECT_EQ(m.videoBadge, r.tv) << r.tile;
    EXPECT_EQ(m.audioBadge, r.speaker) << r.tile;
  }
}

// The demo's routes name their sources by true name; the cards still mark them.
TEST(Kx305RoutingHelpers, DemoCardsMarkTheRoutedSource) {
  Device device;
  DeviceItem item;
  item.ipaddr = QStringLiteral("999.999.999.999");
  ASSERT_EQ(run(device.login(item)), ConnResult::success);
  device.initSettings();
  const Json& outputs = device.ports()["outputs"];
  const Json& inputs = device.ports()["inputs"];
  ASSERT_EQ(outputs[0]["aliasName"], "Lobby Display");
  ASSERT_EQ(inputs[0]["aliasName"], "Laptop");
  EXPECT_EQ(inputCardMarks(outputs[0], inputs[0]).frame, CardFrame::video);
  EXPECT_TRUE(inputCardMarks(outputs[0], inputs[0]).videoBadge);
  EXPECT_EQ(inputCardMarks(outputs[0], inputs[1]).frame, CardFrame::none);
}

TEST(Kx305WallSelection, DecoderTapsAndWholeWall) {
  const Json wall = Json::parse(R"({"videoWallName": "Lobby"})");
  const Json a = Json::parse(R"({"aliasName": "A"})");
  const Json b = Json::parse(R"({"aliasName": "B"})");
  Json sel = initialSelection(wall);
  const auto names = [&] {
    QStringList out;
    for (const Json& e : sel) out << QString::fromStdString(e["name"].get<std::string>() + "/" + e["type"].get<std::string>());
    return out;
  };
  EXPECT_EQ(names(), QStringList{"Lobby/videoWall"});
  toggleWallDecoder(sel, wall, a);
  EXPECT_EQ(names(), QStringList{"A/decoder"});
  toggleWallDecoder(sel, wall, b);
  EXPECT_EQ(names(), (QStringList{"A/decoder", "B/decoder"}));
  toggleWallDecoder(sel, wall, a);
  EXPECT_EQ(names(), QStringList{"B/decoder"});
  toggleWallDecoder(sel, wall, b);
  EXPECT_EQ(names(), QStringList{"Lobby/videoWall"});
  toggleWallDecoder(sel, wall, a);
  selectWholeWall(sel, wall);
  EXPECT_EQ(names(), QStringList{"Lobby/videoWall"});
}

TEST(Kx305WallSelection, PresetIdsAndLayout) {
  struct Row { const char* wall; const char* id; const char* preset; int rows; int cols; };
  for (const Row& r : {Row{R"({"wallHandle": 2, "preset": 3, "rx": [["a","b"],["c","d"]]})", "02", "03", 2, 2},
                       Row{R"({"videoWallName": "Wall-01"})", "01", "01", 0, 1},
                       Row{R"({})", "01", "01", 0, 1}, Row{R"({"rx": "x"})", "01", "01", 0, 1},
                       Row{R"({"rx": [["a"], "b"]})", "01", "01", 2, 1}}) {
    const Json wall = Json::parse(r.wall);
    EXPECT_EQ(wallPresetWallId(wall).toStdString(), r.id) << r.wall;
    EXPECT_EQ(wallCurrentPreset(wall).toStdString(), r.preset) << r.wall;
    EXPECT_EQ(wallLayoutRows(wall), r.rows) << r.wall;
    EXPECT_EQ(wallLayoutColumns(wall), r.cols) << r.wall;
  }
}

TEST(Kx305SourceDialog, ModelForDecoderAndWall) {
  Device d;
  d.ports() = Json::parse(R"({
    "inputs": [{"aliasName": "Laptop", "trueName": "ENC-001"}, {"aliasName": "PC", "trueName": "ENC-002", "show": false}],
    "outputs": [{"aliasName": "L", "trueName": "DEC-003"}, {"aliasName": "R", "trueName": "DEC-004"}],
    "videoWalls": [{"videoWallName": "VW_Lobby", "rx": [["DEC-003", "DEC-009"], ["R"]]}]})");
  SourceDialogModel m = prepareSourceDialog(d, Json::parse(R"({"aliasName": "Lobby", "inputVideo": "Laptop", "inputAudio": "PC"})"));
  EXPECT_FALSE(m.wall);
  EXPECT_EQ(m.title, "Decoder: Lobby");
  EXPECT_EQ(m.sourceEncoder["trueName"], "ENC-002") << "the audio source's encoder comes first";
  m = prepareSourceDialog(d, Json::parse(R"({"aliasName": "Lobby", "inputVideo": "Laptop", "inputAudio": "Nobody"})"));
  EXPECT_EQ(m.sourceEncoder, Json::object()) << "an unknown audio source hides the encoder controls";
  m = prepareSourceDialog(d, Json::parse(R"({"aliasName": "Lobby"})"));
  EXPECT_EQ(m.sourceEncoder, Json::object());

  m = prepareSourceDialog(d, Json::parse(R"({"videoWallName": "VW_Lobby"})"));
  EXPECT_TRUE(m.wall);
  EXPECT_EQ(m.title, "Video Wall: Lobby");
  ASSERT_EQ(m.wallRows.size(), 2u);
  ASSERT_EQ(m.wallRows[0].size(), 1u) << "a name that matches no decoder is left out";
  EXPECT_EQ(m.wallRows[0][0]["trueName"], "DEC-003");
  EXPECT_EQ(m.wallRows[1][0]["trueName"], "DEC-004");
  EXPECT_EQ(prepareSourceDialog(d, Json::parse(R"({"videoWallName": "Gone"})")).title, "Video Wall: Unknown");
  EXPECT_EQ(selectableInputs(d).size(), 1u);
  EXPECT_EQ(inputGridColumns(1200), 3);
  EXPECT_EQ(inputGridColumns(700), 2);
  EXPECT_EQ(encAudioSourceOf(Json::parse(R"({"audioSource": "analog"})")), "ANALOG");
  EXPECT_EQ(encAudioSourceOf(Json::parse(R"({})")), "HDMI");
}

class Kx305CardsFake : public ::testing::Test {
 protected:
  void SetUp() override {
    KX305RefreshSystem::instance().reset();
    KX305RefreshSystem::instance().setSettleDuration(std::chrono::milliseconds(50));
  }
  void TearDown() override {
    device.releaseSession();
    KX305RefreshSystem::instance().reset();
  }
  void start(const QString& address) {
    fake = std::make_unique<KxyControllerFake>(QStringList{address});
    ASSERT_TRUE(fake->listenAll());
    DeviceItem item;
    item.ipaddr = address;
    ASSERT_EQ(run(device.login(item)), ConnResult::success);
    device.processKxyResponse("KXY GET STATUS", kx305_fixture::kStatus);
    device.ports() = device.parsePorts(device.settings());
  }
  bool sent(int count) {
    return waitUntil([&] { return fake->commands().size() >= count && device.session()->isIdle(); });
  }
  Json input(const char* trueName) { return device.findUnitByAlias(QString::fromLatin1(trueName), true); }
  Json& output(int n) { return device.ports()["outputs"][n]; }
  std::unique_ptr<KxyControllerFake> fake;
  Device device;
};

TEST_F(Kx305CardsFake, DecoderTileRoutesEachModeAndWritesTheRecord) {
  start("127.0.35.101");
  const Json laptop = input("ENC-001");
  const QString alias = QString::fromStdString(laptop["aliasName"].get<std::string>());
  Json tile = output(1);
  const Json audioBefore = tile.value("inputAudio", Json());
  handleInputSelection(device, tile, laptop, "video", Json::array());
  EXPECT_EQ(output(1)["inputVideo"], alias.toStdString());
  EXPECT_EQ(output(1).value("inputAudio", Json()), audioBefore) << "Only Video leaves the audio source";
  tile = output(1);
  handleInputSelection(device, tile, input("ENC-002"), "audio", Json::array());
  EXPECT_EQ(output(1)["inputVideo"], alias.toStdString()) << "Only Audio leaves the video source";
  EXPECT_NE(output(1)["inputAudio"], alias.toStdString());
  tile = output(0);
  handleInputSelection(device, tile, laptop, "matrix", Json::array());
  EXPECT_EQ(output(0)["txName"], "ENC-001");
  ASSERT_TRUE(sent(3));
  EXPECT_EQ(fake->commands(), (QStringList{buildSwitchVideo("002", "001"), buildSwitchAudio("002", "002"),
                                           buildSwitchAll("001", "001")}));
  EXPECT_TRUE(KX305RefreshSystem::instance().isRouteSettleActive(device));
}

TEST_F(Kx305CardsFake, WallTileSendsWallSourceThenApplyOrOneSwitchPerDecoder) {
  start("127.0.35.102");
  device.ports()["videoWalls"] = Json::parse(R"([{"videoWallName": "Lobby", "wallHandle": 2, "preset": 3}])");
  Json tile = device.ports()["videoWalls"][0];
  Json enc7 = Json::parse(R"({"aliasName": "Cam", "encId": "7"})");
  for (const char* mode : {"matrix", "video", "audio"}) {
    handleInputSelection(device, tile, enc7, mode, initialSelection(tile));
  }
  EXPECT_EQ(device.ports()["videoWalls"][0]["tx"], "Cam");
  const Json two = Json::parse(R"([{"name": "DEC-001", "type": "decoder"}, {"name": "DEC-002", "type": "decoder"}])");
  handleInputSelection(device, tile, input("ENC-002"), "audio", two);
  // No selection on a wall tile: the tile's own handle, preset 01 window 01
  // when the wall has none.
  Json bare = Json::parse(R"({"videoWallName": "Side"})");
  handleInputSelection(device, bare, enc7, "matrix", Json::array());
  ASSERT_TRUE(sent(10));
  const QString src = "KXY SET WALL 02 PRESET 03 WND 01 SOURCE 007";
  const QString apply = buildApplyWall("03", "02");
  EXPECT_EQ(fake->commands(),
            (QStringList{src, apply, src, apply, src, apply, buildSwitchAudio("001", "002"), buildSwitchAudio("002", "002"),
                         buildWallSource("007", "01", "Side", "01"), buildApplyWall("01", "Side")}));
  Json noId = Json::parse(R"({"aliasName": "Ghost"})");
  EXPECT_FALSE(sendWallSource(device, noId, nullptr, "01"));
}

TEST_F(Kx305CardsFake, WallPresetButtonsVolumeLedAndReboot) {
  start("127.0.35.103");
  Json wall = Json::parse(R"({"wallHandle": 2})");
  pressWallPreset(device, wall, 5);
  EXPECT_EQ(wall["preset"], "05");
  Json& dec = output(0);
  dec["volumeAll"] = 95;
  EXPECT_EQ(stepVolume(device, dec, true), 100);
  EXPECT_EQ(stepVolume(device, dec, true), 100);
  dec["volumeAll"] = 95;
  EXPECT_EQ(stepVolume(device, dec, false), 85);
  dec["volumeAll"] = 5;
  EXPECT_EQ(stepVolume(device, dec, false), 0);
  EXPECT_TRUE(commitVolume(device, dec, 70.6));
  EXPECT_EQ(output(0)["volumeAll"], 70);
  const Json laptop = input("ENC-001");
  EXPECT_TRUE(sendUnitLed(device, laptop, true, true));
  EXPECT_TRUE(sendUnitLed(device, dec, false, false));
  EXPECT_TRUE(sendUnitReboot(device, dec, false));
  const Json ghost = Json::parse(R"({"aliasName": "Ghost"})");
  EXPECT_FALSE(sendUnitLed(device, ghost, true, true));
  EXPECT_FALSE(sendUnitReboot(device, ghost, false));
  Json ghostDec = ghost;
  EXPECT_FALSE(commitVolume(device, ghostDec, 30));
  ASSERT_TRUE(sent(9));
  EXPECT_EQ(fake->commands(), (QStringList{buildApplyWall("05", "02"), buildDecVolume("001", 100), buildDecVolume("001", 100),
                                           buildDecVolume("001", 85), buildDecVolume("001", 0), buildDecVolume("001", 70),
                                           buildEncLed("001", true), buildDecLed("001", false), buildDecReboot("001")}));
  // The driver's own record and the settings map hold the new level.
  EXPECT_EQ(device.findUnitByAlias("DEC-001", false)["volumeAll"], 70);
}

// A preset pressed in the dialog (on its copy of the wall) is the preset the
// next whole-wall source choice sends; before, it put the wall back on the old one.
TEST_F(Kx305CardsFake, AWallPresetPressedInTheDialogIsThePresetTheNextWholeWallSourceSends) {
  start("127.0.35.105");
  device.ports()["videoWalls"] = Json::parse(R"([{"videoWallName": "Lobby", "wallHandle": 2, "preset": 3}])");
  Json dialogCopy = device.ports()["videoWalls"][0];
  Json tile = dialogCopy;
  pressWallPreset(device, dialogCopy, 5);
  EXPECT_EQ(device.ports()["videoWalls"][0]["preset"], "05");
  handleInputSelection(device, tile, Json::parse(R"({"aliasName": "Cam", "encId": "7"})"), "matrix",
                       wholeWallSelection(dialogCopy));
  ASSERT_TRUE(sent(3));
  EXPECT_EQ(fake->commands(), (QStringList{buildApplyWall("05", "02"), buildWallSource("007", "05", "02", "01"),
                                           buildApplyWall("05", "02")}));
  // A wall the driver does not know changes only the copy.
  Json stray = Json::parse(R"({"videoWallName": "Gone", "wallHandle": 9})");
  pressWallPreset(device, stray, 2);
  EXPECT_EQ(stray["preset"], "02");
  EXPECT_EQ(device.ports()["videoWalls"][0]["preset"], "05");
}

TEST_F(Kx305CardsFake, RenameAnswers) {
  start("127.0.35.104");
  Json dec = output(0);
  EXPECT_FALSE(applyRenameAnswer(device, false, dec, std::nullopt));
  EXPECT_FALSE(applyRenameAnswer(device, false, dec, QStringLiteral("   ")));
  EXPECT_FALSE(applyRenameAnswer(device, false, dec, unitName(dec) + "  "));
  EXPECT_TRUE(applyRenameAnswer(device, false, dec, QStringLiteral(" Board Room ")));
  ASSERT_TRUE(sent(1));
  EXPECT_EQ(fake->commands(), QStringList{buildSetDecName("001", "Board_Room")});
  EXPECT_EQ(output(0)["aliasName"], "Board_Room");
}

}  // namespace kx305_source_selection_test

}  // namespace source_selection_test
