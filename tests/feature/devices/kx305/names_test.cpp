// Unit names: renames everywhere a name is used, the batch of edits, the
// audio source, and the per-unit name sync against a loopback controller on
// 127.0.35.6x:23, with a non-ASCII name going out and coming back.
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/kxy_controller_fake.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/refresh_system.h"
#include "kx305_fixture.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx305;
using brelo::test::KxyControllerFake;
using brelo::test::run;
using brelo::test::waitUntil;

namespace names_test {

namespace kx305_names_test {

class Kx305Names : public ::testing::Test {
 protected:
  void SetUp() override { KX305RefreshSystem::instance().reset(); }
  void TearDown() override { KX305RefreshSystem::instance().reset(); }
  void start(const QString& address) {
    fake = std::make_unique<KxyControllerFake>(QStringList{address});
    ASSERT_TRUE(fake->listenAll());
    DeviceItem item;
    item.ipaddr = address;
    ASSERT_EQ(run(device.login(item)), ConnResult::success);
    device.processKxyResponse("KXY GET STATUS", kx305_fixture::kStatus);
    device.parsePorts(device.settings());
  }
  Json& unit(int i) { return device.settings()["config get devicejsonstring"]["response"][i]; }
  bool sent(const QString& command) {
    return waitUntil([&] { return fake->commands().contains(command); });
  }
  std::unique_ptr<KxyControllerFake> fake;
  Device device;
};

TEST_F(Kx305Names, RenamingAnEncoderRenamesEveryRouteValue) {
  start("127.0.35.61");
  Json enc = unit(1);  // ENC-002, routed to DEC-001
  EXPECT_TRUE(device.renameUnit(true, "  Board   Room ", enc));
  ASSERT_TRUE(sent("KXY SET ENC 002 NAME Board_Room"));
  EXPECT_EQ(enc["aliasName"], "Board_Room");
  EXPECT_EQ(device.settings()["matrix get"]["DEC-001"], "Board_Room");
  EXPECT_EQ(device.ports()["outputs"][0]["inputMatrix"], "Board_Room");
  EXPECT_EQ(device.ports()["inputs"][1]["aliasName"], "Board_Room");
  EXPECT_EQ(unit(1)["aliasName"], "Board_Room");
}

TEST_F(Kx305Names, RenamingADecoderMovesItsRouteEntries) {
  start("127.0.35.62");
  Json dec = unit(2);
  EXPECT_TRUE(device.renameUnit(false, QString::fromUtf8("Bühne"), dec));
  ASSERT_TRUE(sent(QString::fromUtf8("KXY SET DEC 001 NAME Bühne")));
  EXPECT_EQ(device.settings()["matrix video get"].dump(), "{\"Bühne\":\"ENC-002\"}");
  EXPECT_EQ(device.ports()["outputs"][0]["aliasName"], "Bühne");
  // The controller reports it back in its status read: the name survives.
  fake->setReply("KXY GET DEC 001 STATUS", "001 On 1080p Yes Video Auto Bühne\r\n");
  run(device.syncUnitNames());
  EXPECT_EQ(unit(2)["aliasName"], "Bühne");
}

TEST_F(Kx305Names, RenamesThatDoNothing) {
  start("127.0.35.63");
  Json enc = unit(0);
  EXPECT_FALSE(device.renameUnit(true, "   ", enc));
  EXPECT_FALSE(device.renameUnit(true, " ENC-001 ", enc));  // the same name
  Json nobody = Json{{"aliasName", "Lobby"}};
  EXPECT_FALSE(device.renameUnit(false, "New", nobody));  // no id
  std::vector<UnitNameEdit> edits{{unit(0), true, "ENC-001"}, {unit(2), false, "Lobby"}};
  EXPECT_EQ(run(device.applyUnitNameEdits(edits)), 1);
  EXPECT_EQ(fake->commands(), (QStringList{"KXY SET DEC 001 NAME Lobby"}));
}

TEST_F(Kx305Names, AudioSourceAndNameableOrder) {
  start("127.0.35.64");
  Json enc = unit(0);
  device.setEncAudioSource("analog", enc);
  device.setEncAudioSource("optical", enc);
  ASSERT_TRUE(sent("KXY SET ENC 001 AUDIO HDMI"));
  EXPECT_EQ(fake->commands(), (QStringList{"KXY SET ENC 001 AUDIO ANALOG", "KXY SET ENC 001 AUDIO HDMI"}));
  EXPECT_EQ(unit(0)["audioSource"], "HDMI");
  Json nobody = Json::object();
  device.setEncAudioSource("analog", nobody);  // no id: nothing sent
  device.settings()["config get devicejsonstring"]["response"] =
      Json::parse(R"([{"deviceType":"Receiver","decId":"010"},{"deviceType":"Receiver","decId":"002"},{"deviceType":"Transmitter","encId":"1"}])");
  const Json decoders = device.nameableUnits(false);
  ASSERT_EQ(decoders.size(), 2u);
  EXPECT_EQ(decoders[0]["decId"], "002");
}

TEST_F(Kx305Names, SyncReadsEveryUnitInOrder) {
  start("127.0.35.65");
  fake->setReply("KXY GET ENC 001 STATUS", kx305_fixture::kEncStatus);  // a row of unit 002: E4 still names it
  fake->setReply("KXY GET DEC 003 STATUS", "003 On 1080p Yes Video Auto Hall\r\nSWITCH 1\r\n");
  const NameSyncResult result = run(device.syncUnitNames());
  EXPECT_EQ(result.enc, 2);
  EXPECT_EQ(result.dec, 3);
  EXPECT_EQ(fake->commands(), (QStringList{"KXY GET ENC 001 STATUS", "KXY GET ENC 002 STATUS", "KXY GET DEC 001 STATUS",
                                           "KXY GET DEC 002 STATUS", "KXY GET DEC 003 STATUS"}));
  EXPECT_EQ(unit(4)["aliasName"], "Hall");
  EXPECT_EQ(device.settings()["matrix get"]["Hall"], "ENC-001");

  Device demo;
  demo.item.ipaddr = "999.999.999.999";
  demo.initSettings();
  const NameSyncResult counted = run(demo.syncUnitNames());
  EXPECT_EQ(counted.dec, 4);
  EXPECT_EQ(counted.enc, 3);
}

}  // namespace kx305_names_test

}  // namespace names_test
