// The driver against loopback controllers on 127.0.35.2x:23: the full read in
// order, pauses, replies routed into the settings map, the unit list kept when
// the line drops during a read, the demo address.
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/kxy_controller_fake.h"
#include "feature/devices/kx305/demo_data.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "kx305_fixture.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx305;
using brelo::test::KxyControllerFake;
using brelo::test::run;
using brelo::test::waitUntil;

namespace device_test {

namespace kx305_device_test {

DeviceItem record(const QString& address) {
  DeviceItem item;
  item.ipaddr = address;
  return item;
}

std::size_t unitCount(Device& d) {
  const Json& s = d.settings();
  return s.contains("config get devicejsonstring") ? s["config get devicejsonstring"]["response"].size() : 0;
}

class Kx305Device : public ::testing::Test {
 protected:
  void start(const QString& address) {
    fake = std::make_unique<KxyControllerFake>(QStringList{address});
    fake->setReply("KXY GET STATUS", kx305_fixture::kStatus);
    fake->setReply("KXY GET WALL STATUS", kx305_fixture::kWallStatus);
    fake->setReply("KXY SEARCH", "Scan Device Result\r\nNew Input\r\n1 1 192.168.1.11 aa:bb:01 1\r\n");
    ASSERT_TRUE(fake->listenAll());
    ASSERT_EQ(run(device.login(record(address))), ConnResult::success);
  }
  std::unique_ptr<KxyControllerFake> fake;
  Device device;
};

TEST_F(Kx305Device, FullReadInOrderIntoTheSettingsMap) {
  start("127.0.35.21");
  EXPECT_TRUE(run(device.readAll(true)));
  EXPECT_EQ(fake->commands(), (QStringList{"KXY GET STATUS", "KXY SEARCH", "KXY GET WALL STATUS"}));
  const Json& s = device.settings();
  EXPECT_EQ(unitCount(device), 5u);
  EXPECT_EQ(s["config get devicejsonstring"]["response"][0]["mac"], "aa:bb:01");
  EXPECT_EQ(s["vw get"]["Lobby"]["cols"], 2);  // the wall read replaced the status walls
  EXPECT_EQ(s["vw get"]["Lobby"]["rx"][0][0], "DEC-001");
  EXPECT_EQ(s["config get scenejsonstring"]["response"].size(), 9u);
  EXPECT_EQ(s["settings"]["lastViewed"], "routing");

  fake->setReply("KXY SET DEC 001 SWITCH 002 VIDEO", "OK");
  device.writeCommand("KXY SET DEC 001 SWITCH 002 VIDEO");
  ASSERT_TRUE(waitUntil([&] { return device.settings().contains("KXY SET DEC 001 SWITCH 002 VIDEO"); }));
  EXPECT_EQ(device.settings()["KXY SET DEC 001 SWITCH 002 VIDEO"].dump(), R"({"response":"OK\r\n"})");

  fake->setReply("KXY GET DEC 001 STATUS", "001 On 1080p Yes Video Auto Lobby\r\nSWITCH 2\r\n");
  device.writeCommand("KXY GET DEC 001 STATUS");
  ASSERT_TRUE(waitUntil([&] { return device.settings()["matrix get"].contains("Lobby"); }));
  EXPECT_EQ(device.settings()["config get devicejsonstring"]["response"][2]["aliasName"], "Lobby");
  EXPECT_EQ(device.settings()["matrix audio get"]["Lobby"], "ENC-002");
}

TEST_F(Kx305Device, PausedReadSendsNothing) {
  start("127.0.35.22");
  device.pauseTimer = true;
  EXPECT_FALSE(run(device.readAll(false)));
  EXPECT_TRUE(fake->commands().isEmpty());
}

TEST_F(Kx305Device, DroppedLineDuringTheStatusReadKeepsTheUnits) {
  start("127.0.35.23");
  ASSERT_TRUE(run(device.readAll(false)));
  ASSERT_EQ(unitCount(device), 5u);
  fake->faults().dropNext = 1;  // the status read of the next poll
  run(device.readAll(false));
  ASSERT_TRUE(waitUntil([&] { return fake->connectionCount() == 2 && device.session()->isIdle(); }));
  // The new connection's banner is not taken as the status reply.
  EXPECT_EQ(unitCount(device), 5u);
  EXPECT_EQ(device.settings()["config get devicejsonstring"]["response"][0]["trueName"], "ENC-001");
}

TEST_F(Kx305Device, StatusWithoutWallsKeepsTheWallsOrCreatesAnEmptyMap) {
  start("127.0.35.24");
  fake->setReply("KXY GET STATUS", "In EDID\r\n1 HDMI 192.168.1.11 On\r\n");
  fake->setReply("KXY GET WALL STATUS", "");
  device.settings().erase("vw get");
  ASSERT_TRUE(run(device.readAll(false)));
  EXPECT_EQ(device.settings()["vw get"], Json::object());
  device.settings()["vw get"] = Json{{"W", Json{{"tx", "ENC-001"}}}};
  device.writeCommand("KXY GET STATUS");
  ASSERT_TRUE(waitUntil([&] { return device.session()->isIdle(); }));
  EXPECT_TRUE(device.settings()["vw get"].contains("W"));
}

// Units named so that one's alias is another's true name: a wall cell names
// the unit the controller reported, however often the walls are read.
TEST_F(Kx305Device, WallsNameTheReportedUnitsWhenAnAliasIsAnotherUnitsTrueName) {
  start("127.0.35.26");
  ASSERT_TRUE(run(device.readAll(false)));
  device.processKxyResponse("KXY GET ENC 001 STATUS", "001  On  On  1080p Yes HDMI Camera\r\n");
  device.processKxyResponse("KXY GET ENC 002 STATUS", "002  On  On  1080p Yes HDMI ENC-001\r\n");
  device.processKxyResponse("KXY GET DEC 001 STATUS", "001  On  1080p Yes Video Auto Stage\r\n");
  device.processKxyResponse("KXY GET DEC 002 STATUS", "002  On  1080p Yes Video Auto DEC-001\r\n");
  for (int read = 0; read < 2; ++read) {
    ASSERT_TRUE(run(device.readAll(false)));
    const Json& lobby = device.settings()["vw get"]["Lobby"];
    EXPECT_EQ(lobby["tx"], "ENC-001") << read;  // the controller's source is encoder 002
    EXPECT_EQ(lobby["rx"][0], Json::parse(R"(["Stage", "DEC-001"])")) << read;
    EXPECT_EQ(lobby["rx"][1], Json::parse(R"(["DEC-003", "DEC-004"])")) << read;
  }
  // A status read without wall lines leaves the walls as they were.
  fake->setReply("KXY GET STATUS", "In EDID\r\n1 HDMI 192.168.1.11 On\r\n2 HDMI 192.168.1.12 On\r\n");
  device.writeCommand("KXY GET STATUS");
  ASSERT_TRUE(waitUntil([&] { return device.session()->isIdle() && unitCount(device) == 2u; }));
  EXPECT_EQ(device.settings()["vw get"]["Lobby"]["tx"], "ENC-001");
  EXPECT_EQ(device.settings()["vw get"]["Lobby"]["rx"][0][1], "DEC-001");
}

// The walls a status read brings are renamed by the end of the read, also
// when the wall read that would replace them never answers.
TEST_F(Kx305Device, StatusWallsAreRenamedWhenTheWallReadNeverAnswers) {
  start("127.0.170.1");
  ASSERT_TRUE(run(device.readAll(false)));
  device.processKxyResponse("KXY GET ENC 002 STATUS", kx305_fixture::kEncStatus);  // encoder 002 is "Laptop"
  fake->setSilent("KXY GET WALL STATUS");
  device.settings().erase("vw get");
  ASSERT_TRUE(run(device.readAll(false)));
  ASSERT_TRUE(device.settings()["vw get"].contains("Lobby"));
  EXPECT_EQ(device.settings()["vw get"]["Lobby"]["tx"], "Laptop");
}

// A controller with units of its own: the reads print them, the set
// commands change them, and the next read shows the change.
TEST(Kx305StatefulController, PrintsItsUnitsAndKeepsWhatTheCommandsSet) {
  KxyControllerFake fake({"127.0.170.2"});
  kx305_fixture::addUnits(fake);
  ASSERT_TRUE(fake.listenAll());
  Device device;
  ASSERT_EQ(run(device.login(record("127.0.170.2"))), ConnResult::success);
  ASSERT_TRUE(run(device.readAll(true)));
  ASSERT_EQ(unitCount(device), 6u);
  const Json& s = device.settings();
  EXPECT_EQ(s["config get devicejsonstring"]["response"][1]["mac"], "aa:bb:02");
  EXPECT_EQ(s["matrix get"]["DEC-001"], "ENC-002");
  EXPECT_EQ(s["vw get"]["Lobby"]["rx"], Json::parse(R"([["DEC-003", "DEC-004"]])"));
  EXPECT_EQ(s["vw get"]["Lobby"]["tx"], "ENC-001");
  EXPECT_EQ(s["vw get"]["Lobby"]["preset"], "03");

  const QStringList lines = {buildCreateMatrixPreset("02"), buildSwitchVideo("001", "001"), buildSwitchAudio("002", "002"),
                             buildSetDecName("001", "Stage"), buildDecVolume("001", 40), buildDecLed("001", true),
                             buildEncAudio("001", "ANALOG"), buildDecReboot("004"), buildWallSource("002", "05", "01", "01"),
                             buildApplyWall("05", "01")};
  for (const QString& line : lines) device.writeCommand(line);
  ASSERT_TRUE(waitUntil([&] { return fake.commands().size() == 3 + lines.size() && device.session()->isIdle(); }));
  EXPECT_EQ(fake.decoder(1)->video, 1);
  EXPECT_EQ(fake.decoder(1)->audio, 2);
  EXPECT_EQ(fake.decoder(2)->audio, 2);
  EXPECT_EQ(fake.decoder(2)->video, 0);
  EXPECT_EQ(fake.decoder(1)->name, "Stage");
  EXPECT_EQ(fake.decoder(1)->volume, 40);
  EXPECT_TRUE(fake.decoder(1)->led);
  EXPECT_EQ(fake.encoder(1)->audio, "ANALOG");
  EXPECT_EQ(fake.decoder(4)->reboots, 1);
  EXPECT_EQ(fake.wall(1)->source, 2);
  EXPECT_EQ(fake.wall(1)->preset, 5);
  EXPECT_EQ(fake.wall(1)->applied, 1);
  ASSERT_EQ(fake.matrixPresets.count(2), 1u);
  EXPECT_EQ(fake.matrixPresets[2][1], (KxyControllerFake::Route{2, 2}));

  ASSERT_TRUE(run(device.readAll(false)));
  EXPECT_EQ(s["matrix get"]["DEC-001"], "ENC-001");
  EXPECT_EQ(s["vw get"]["Lobby"]["tx"], "ENC-002");
  EXPECT_EQ(s["vw get"]["Lobby"]["preset"], "05");
  // The per-unit read names the decoder as the controller now does.
  device.writeCommand("KXY GET DEC 001 STATUS");
  ASSERT_TRUE(waitUntil([&] { return device.session()->isIdle() && s["matrix get"].contains("Stage"); }));
  EXPECT_EQ(s["config get devicejsonstring"]["response"][2]["aliasName"], "Stage");

  // Recalling the saved preset brings its routes back.
  device.writeCommand(buildApplyMatrixPreset("02"));
  ASSERT_TRUE(waitUntil([&] { return device.session()->isIdle() && fake.decoder(1)->video == 2; }));
}

TEST(Kx305DeviceLogin, TimedOutLoginNeverReconnectsForLaterCommands) {
  KxyControllerFake fake({"127.0.35.25"});
  fake.setBanner("some other device\r\n");
  fake.setPrompt("> ");
  ASSERT_TRUE(fake.listenAll());
  LoginOptions& options = Device::loginOptions();
  const LoginOptions saved = options;
  options.wait = std::chrono::milliseconds(300);
  Device device;
  EXPECT_EQ(run(device.login(record("127.0.35.25"))), ConnResult::failed);
  options = saved;
  EXPECT_EQ(fake.connectionCount(), 1);
  device.writeCommand("KXY GET STATUS");
  EXPECT_FALSE(waitUntil([&] { return fake.connectionCount() > 1; }, std::chrono::milliseconds(500)));
}

TEST(Kx305DemoDevice, ShowsTheDemoAndSendsNothing) {
  Device device;
  ASSERT_EQ(run(device.login(record("999.999.999.999"))), ConnResult::success);
  EXPECT_TRUE(run(device.readAll(false)));
  EXPECT_EQ(unitCount(device), 7u);
  EXPECT_EQ(device.ports()["outputs"].size(), 4u);
  EXPECT_EQ(device.refresh.value(), 1);
  device.writeCommand("KXY SET DEC 001 REBOOT");
  EXPECT_TRUE(device.session()->isIdle());  // dropped, not queued without end
}

// One demo for the run: a receiver renamed on one demo device shows on a
// demo device opened later, in its settings and its ports alike; a demo
// device that changed nothing meanwhile does not put its older maps back.
TEST(Kx305DemoDevice, ARenameShowsOnADemoDeviceOpenedLater) {
  resetDemoMaps();
  const auto openDemo = [](Device& d) {
    ASSERT_EQ(run(d.login(record("999.999.999.999"))), ConnResult::success);
    EXPECT_TRUE(run(d.readAll(false)));
  };
  Device first;
  openDemo(first);
  Device idle;
  openDemo(idle);
  Json conference = first.ports()["outputs"][1];
  ASSERT_EQ(conference["aliasName"], "Conference");
  ASSERT_TRUE(first.renameUnit(false, QStringLiteral("Boardroom"), conference));
  EXPECT_TRUE(run(idle.readAll(false)));  // the other page's poll
  idle.releaseSession();

  Device later;
  openDemo(later);
  EXPECT_EQ(later.settings()["config get devicejsonstring"]["response"][1]["aliasName"], "Boardroom");
  EXPECT_EQ(later.ports()["outputs"][1]["aliasName"], "Boardroom");
  EXPECT_EQ(later.session(), nullptr);  // still nothing sent or opened
  resetDemoMaps();
}

}  // namespace kx305_device_test

}  // namespace device_test
