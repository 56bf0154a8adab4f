// The fabric's command templates and reply cleaning, without a network.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/protocol.h"

using namespace brelo;
using namespace brelo::kx266;

namespace protocol_test {

TEST(Kx266Protocol, TemplatesFillLeftToRightAndRefuseTooFewArguments) {
  const Json table = commandTemplates();
  ASSERT_EQ(table.size(), 13U);
  EXPECT_EQ(formatString(table["setPvid"]["templateString"].get<QString>(), {QStringLiteral("A"), 7, 3}),
            "http://A/switch.cgi?cmd=set&target=ports&select=7&pvid=3");
  EXPECT_EQ(formatString(table["setVlan"]["templateString"].get<QString>(), {QStringLiteral("A"), 5, QStringLiteral("VLAN5"), QStringLiteral("true")}),
            "http://A/switch.cgi?cmd=set&target=vlan&select=5&vlanAlias=VLAN5&enabled=true");
  EXPECT_THROW(formatString(table["setInput"]["templateString"].get<QString>(), {QStringLiteral("A"), 7}), std::runtime_error);
  // A value cannot add fields or change the path.
  EXPECT_EQ(formatString(table["setAlias"]["templateString"].get<QString>(), {QStringLiteral("10.0.0.2"), 4, QStringLiteral("Desk&pvid=9 #1/")}),
            "http://10.0.0.2/switch.cgi?cmd=set&target=ports&select=4&portAlias=Desk%26pvid%3D9%20%231%2F");
}

TEST(Kx266Protocol, RepliesAreReadLenientlyAndCleanedOfNulls) {
  EXPECT_FALSE(decodeCgiData("  "));
  EXPECT_FALSE(decodeCgiData("<html></html>"));
  EXPECT_FALSE(decodeCgiData("[1,2]"));
  const std::optional<Json> trailing = decodeCgiData(R"({"ports":[{"portNumber":1,},],})");
  ASSERT_TRUE(trailing);
  EXPECT_EQ((*trailing)["ports"][0]["portNumber"], 1);
  const Json cleaned = transformResponse(Json::parse(R"({"ports":[{"portNumber":1,"portAlias":null,"x":[null,2,{"a":null}]},3]})"));
  EXPECT_EQ(cleaned, Json::parse(R"({"ports":[{"portNumber":1,"x":[2,{}]}]})"));
  EXPECT_EQ(transformResponse(Json::parse(R"({"ports":{"portNumber":4},"n":5})")), Json::parse(R"({"ports":[{"portNumber":4}],"n":[]})"));
}

TEST(Kx266Protocol, SwitchAddressesAreDottedQuadsWithoutLeadingZeros) {
  for (const char* good : {"1.0.0.0", "127.0.167.1", "255.255.255.255", "10.20.0.12"}) EXPECT_TRUE(isSwitchAddress(QString::fromLatin1(good))) << good;
  for (const char* bad : {"0.1.2.3", "300.1.1.1", "10.01.0.1", "10.0.0", "host", "10.0.0.1 ", "10.0.0.1/x"})
    EXPECT_FALSE(isSwitchAddress(QString::fromLatin1(bad))) << bad;
}

TEST(Kx266Device, ModelsResolveByNameAndDemoDataPairsEachOutputWithItsInput) {
  EXPECT_EQ(Device::resolveFabricSwitchModel(QStringLiteral("  kx-trva48p ")).model, "KX-TRVA48P");
  EXPECT_EQ(Device::resolveFabricSwitchModel(QStringLiteral("old trv48")).portCount, 52);
  EXPECT_EQ(Device::resolveFabricSwitchModel(QString()).model, "KX-TRVA24P");
  EXPECT_EQ(Device::resolveFabricSwitchModel(QStringLiteral("other")).kxId, "627");
  EXPECT_EQ(fabricSwitchModels()[1].dropdownLabel(), "KX-TRVA48P (266)");
  EXPECT_EQ(Device::defaultModelForKxId(QStringLiteral("266")), "KX-TRVA48P");

  const Json demo = Device::buildDemoSwitchSettings(28, 1)[kPortsPath]["ports"];
  ASSERT_EQ(demo.size(), 28U);
  EXPECT_EQ(demo[0]["pvid"], 2);
  EXPECT_EQ(demo[11]["pvid"], 13);
  EXPECT_EQ(demo[12]["mode"], "hybrid");
  EXPECT_EQ(demo[12]["pvid"], 2);
  EXPECT_EQ(demo[24]["portNumber"], 25);
  EXPECT_EQ(demo[24]["pvid"], 1);
  EXPECT_EQ(Device::buildDemoSwitchSettings(52, 2)[kPortsPath]["ports"][23]["pvid"], 125);
}

TEST(Kx266Device, InitMakesANewRecordOneSwitchOfItsModelAndMigratesOldSettings) {
  for (const auto& [kxId, model, count] : {std::tuple{"266", "KX-TRVA48P", 52}, std::tuple{"627", "KX-TRVA24P", 28}}) {
    Device d;
    d.item.kxId = QString::fromLatin1(kxId);
    d.item.ipaddr = QStringLiteral("10.20.0.5");
    d.init();
    const Json& list = d.settings()["options"]["switches"];
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0], (Json{{"switchId", 1}, {"ipaddr", "10.20.0.5"}, {"alias", "Switch1"}, {"model", model}, {"kxId", kxId}, {"portCount", count}}));
    // The 24-port sample gave way to an empty skeleton.
    EXPECT_TRUE(d.settings()["1"][kPortsPath]["ports"].empty());
    EXPECT_TRUE(d.ports()["inputs"].empty());
  }
  Device old;
  old.item.kxId = QStringLiteral("266");
  old.item.ipaddr = QStringLiteral("10.20.0.6");
  Json stored = Json{{"options", {{"switches", Json::array({Json{{"switchId", "1"}, {"ipaddr", "10.20.0.6"}, {"model", "KX-TRVA48P"}}})}}}};
  old.item.portnamelist = jsonEncode(stored);
  old.init();
  EXPECT_TRUE(old.item.portnamelist.isEmpty());
  EXPECT_FALSE(old.item.savemodelist.isEmpty());
  EXPECT_EQ(old.settings()["options"]["switches"][0]["portCount"], 52);
  Device broken;
  broken.item.portnamelist = QStringLiteral("{not json");
  broken.migratePersistedLists();
  EXPECT_EQ(broken.item.portnamelist, "{not json");
}

}  // namespace protocol_test
