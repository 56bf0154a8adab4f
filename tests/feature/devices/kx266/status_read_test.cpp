// The fabric's status read and commands against loopback fabric switches.
#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "fakes/fabric_switch_fake.h"
#include "feature/devices/kx266/device.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx266;
using test::FabricSwitchFake;

namespace status_read_test {

namespace kx266_status_read_test {

// A stored fabric record over the fake's switches (and any extra entries).
std::shared_ptr<Device> fabricOver(FabricSwitchFake& fake, Json extra = Json::array()) {
  auto d = std::make_shared<Device>();
  d->item.kxId = QStringLiteral("627");
  d->item.ipaddr = fake.address(0);
  Json list = Json::array();
  for (int k = 0; k < fake.unitCount(); ++k)
    list.push_back(Json{{"switchId", k + 1}, {"ipaddr", fake.address(k)}, {"alias", "SW" + std::to_string(k + 1)}, {"model", "KX-TRVA24P"}, {"portCount", 28}});
  for (const Json& e : extra) list.push_back(e);
  d->item.savemodelist = jsonEncode(Json{{"options", {{"switches", list}}}});
  d->loadRecordState();
  d->init();
  return d;
}

}  // namespace kx266_status_read_test
using namespace kx266_status_read_test;

TEST(Kx266StatusRead, ReadsEverySwitchBuildsOnePortMapAndSkipsAnAddressThatIsNotADottedQuad) {
  FabricSwitchFake fake(QStringLiteral("127.0.167.1"), 2);
  ASSERT_TRUE(fake.listen());
  fake.port(1, 13).pvid = 2;  // switch 2's first output shows switch 1's first input
  auto d = fabricOver(fake, Json::array({Json{{"switchId", 3}, {"ipaddr", "300.1.1.1"}, {"model", "KX-TRVA24P"}}}));
  EXPECT_FALSE(test::run(d->readAllSettings()));
  EXPECT_EQ(fake.log().size(), 4);
  EXPECT_EQ(d->ports()["inputs"].size(), 24U);
  EXPECT_EQ(d->ports()["outputs"].size(), 24U);
  EXPECT_EQ(d->ports()["switch"].size(), 8U);
  EXPECT_EQ(d->ports()["inputs"]["13"]["pvid"], 102);
  Json* output = d->findPort("outputs", "outputIndex", 13);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(d->routedInputIndex(*output), 1);
  EXPECT_FALSE(d->item.savemodelist.isEmpty());
  EXPECT_NE(d->item.portnamelist.indexOf(QStringLiteral("\"outputs\"")), -1);
  EXPECT_GE(d->refresh.value(), 1);
}

TEST(Kx266StatusRead, AFailedPathKeepsItsLastReplyAndASingleObjectIsAList) {
  FabricSwitchFake fake(QStringLiteral("127.0.167.11"), 1);
  ASSERT_TRUE(fake.listen());
  auto d = fabricOver(fake);
  ASSERT_TRUE(test::run(d->readAllSettings()));
  const Json before = d->settings()["1"];
  ASSERT_EQ(before[kPortsPath]["ports"].size(), 28U);
  for (int status : {404, 500}) {
    fake.unit(0).status = status;
    EXPECT_FALSE(test::run(d->readAllSettings())) << status;
    EXPECT_EQ(d->settings()["1"], before) << status;
  }
  fake.unit(0).status = 200;
  fake.unit(0).nonJson = true;
  EXPECT_FALSE(test::run(d->readAllSettings()));
  EXPECT_EQ(d->settings()["1"], before);
  fake.unit(0).nonJson = false;
  fake.unit(0).singleObjectPorts = true;
  EXPECT_TRUE(test::run(d->readAllSettings()));
  EXPECT_EQ(d->settings()["1"][kPortsPath]["ports"].size(), 1U);
  EXPECT_EQ(d->ports()["inputs"].size(), 1U);
}

TEST(Kx266StatusRead, TwoReadsStartedTogetherRunOneAfterTheOther) {
  FabricSwitchFake fake(QStringLiteral("127.0.167.21"), 1);
  ASSERT_TRUE(fake.listen());
  auto d = fabricOver(fake);
  fake.unit(0).readDelay = std::chrono::milliseconds(60);
  int done = 0;
  auto read = [](std::shared_ptr<Device> dev, int* count) -> QCoro::Task<void> {
    co_await dev->readAllSettings();
    ++*count;
  };
  startDetached(read(d, &done), QStringLiteral("first read"));
  startDetached(read(d, &done), QStringLiteral("second read"));
  ASSERT_TRUE(test::waitUntil([&] { return done == 2; }));
  ASSERT_EQ(fake.log().size(), 4);
  // The second read's requests came in only after both of the first were answered.
  const auto firstAnswered = fake.log()[1].at + std::chrono::milliseconds(60);
  EXPECT_GE(fake.log()[2].at, firstAnswered - std::chrono::milliseconds(5));
}

TEST(Kx266Commands, ACommandIsTrueOnlyOn200AndNothingIsSentForTheDemoOrAnEmptyAddress) {
  FabricSwitchFake fake(QStringLiteral("127.0.167.31"), 1);
  ASSERT_TRUE(fake.listen());
  auto d = fabricOver(fake);
  const QString ip = fake.address(0);
  EXPECT_TRUE(test::run(d->sendCommand(QStringLiteral("setPvid"), {ip, 14, 3})));
  EXPECT_EQ(fake.port(0, 14).pvid, 3);
  EXPECT_FALSE(test::run(d->sendCommand(QStringLiteral("setPvid"), {ip, 99, 3})));  // the switch answers 404
  EXPECT_TRUE(test::run(d->sendCommand(QStringLiteral("setAlias"), {ip, 2, QStringLiteral("Desk&pvid=9")})));
  EXPECT_EQ(fake.port(0, 2).alias, "Desk&pvid=9");
  EXPECT_EQ(fake.port(0, 2).pvid, 3);
  EXPECT_TRUE(test::run(d->sendCommand(QStringLiteral("save"), {ip})));
  EXPECT_EQ(fake.unit(0).saves, 1);
  const int sent = fake.log().size();
  EXPECT_TRUE(test::run(d->sendCommand(QStringLiteral("save"), {QStringLiteral("999.999.999.999")})));
  EXPECT_FALSE(test::run(d->sendCommand(QStringLiteral("save"), {QString()})));
  EXPECT_FALSE(test::run(d->sendCommand(QStringLiteral("setInput"), {ip, 2})));
  EXPECT_FALSE(test::run(d->sendCommand(QStringLiteral("noSuchCommand"), {ip})));
  EXPECT_EQ(fake.log().size(), sent);
}

TEST(Kx266Commands, ARouteSentAsThePagesSendItEndsOnTheOutputsOwnSwitch) {
  FabricSwitchFake fake(QStringLiteral("127.0.167.41"), 2);
  ASSERT_TRUE(fake.listen());
  auto d = fabricOver(fake);
  ASSERT_TRUE(test::run(d->readAllSettings()));
  // Switch 2's output 3 (port 15) shows switch 1's input 4 (VLAN 5).
  Json* output = d->findPort("outputs", "outputIndex", 15);
  Json* input = d->findPort("inputs", "inputIndex", 4);
  ASSERT_TRUE(output && input);
  const int vlan = (*input)["pvid"].get<int>();
  d->applyOutputRoute(*output, vlan);
  d->parseSettings(d->ports());
  const QString ip = d->switchIpForPort(*output);
  const int port = (*output)["portNumber"].get<int>();
  EXPECT_TRUE(test::run(d->sendCommand(QStringLiteral("setPvid"), {ip, port, vlan})));
  EXPECT_EQ(fake.outputsOn(1, 5), QList<int>{15});
  EXPECT_TRUE(fake.unit(0).sets.isEmpty());
  ASSERT_TRUE(test::run(d->readAllSettings()));
  EXPECT_EQ(d->routedInputIndex(*d->findPort("outputs", "outputIndex", 15)), 4);
}

TEST(Kx266Device, ADemoRecordGetsGeneratedSwitchesAndNeverTouchesTheNetwork) {
  Device d;
  d.item.kxId = QStringLiteral("266");
  d.item.ipaddr = QStringLiteral("999.999.999.999");
  EXPECT_EQ(test::run(d.login(d.item)), ConnResult::success);
  d.init();
  EXPECT_EQ(d.settings()["options"]["switches"][0]["portCount"], 52);
  EXPECT_EQ(d.ports()["inputs"].size(), 24U);
  EXPECT_EQ(d.ports()["outputs"]["1"]["input"], 2);
  EXPECT_TRUE(test::run(d.readAllSettings()));
  EXPECT_EQ(d.ports()["inputs"].size(), 24U);
}

}  // namespace status_read_test
