#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_library.h"
#include "feature/devices/kx7/device.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace kx7_device_test {

namespace {

std::vector<std::string> commandSummary(const QList<LayoutCommandPtr>& commands) {
  std::vector<std::string> out;
  for (const auto& c : commands) {
    out.push_back((c->id + QLatin1Char('|') + c->name + QLatin1Char('|') + c->payload + QLatin1Char('|') +
                   commandTypeName(c->type) + QLatin1Char('|') + protocolName(c->protocol) + QLatin1Char('|') +
                   (c->parameters ? jsonEncode(*c->parameters) : QStringLiteral("none")))
                      .toStdString());
  }
  return out;
}

TEST(Kx7Device, StartsWithItsFixedState) {
  Device device;
  EXPECT_EQ(device.kindId(), QStringLiteral("-2"));
  EXPECT_EQ(device.presetCount, 0);
  EXPECT_FALSE(device.pauseTimer);
  EXPECT_EQ(device.time, nullptr);
  EXPECT_EQ(device.refresh.value(), 0);
  EXPECT_EQ(jsonEncodeUtf8(device.settings()), "{}");
  EXPECT_EQ(jsonEncodeUtf8(device.modes()), "{}");
  EXPECT_EQ(jsonEncodeUtf8(device.tcp()), "{}");
  EXPECT_EQ(jsonEncodeUtf8(device.rs232()), "{}");
  EXPECT_EQ(jsonEncodeUtf8(device.ports()),
            R"({"outputs":{"1":{"name":"Output1","in":[],"vol":[0,0,0,0,0,0,0,0],"routingVol":[0,0,0,0,0,0,0,0]}},)"
            R"("inputs":{"1":{"name":"Input1","out":[],"vol":[0,0,0,0,0,0,0,0]}}})");
  const Json lockable = device.userLockableMap();
  std::vector<std::string> keys;
  for (const auto& [group, entries] : lockable.items()) {
    for (const auto& [key, entry] : entries.items()) {
      EXPECT_EQ(entry["parent"], group);
      EXPECT_EQ(entry["enabled"], false);
      keys.push_back(group + "." + key + "=" + entry["name"].get<std::string>());
    }
  }
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "layout.lockEditToggle=Lock/Edit Toggle", "layout.commandsBottomNav=Commands (bottom navigation)",
                      "layout.macrosBottomNav=Macros (bottom navigation)",
                      "layout.variablesBottomNav=Variables (bottom navigation)",
                      "layout.feedbackBubblesToggle=Feedback Settings", "layout.layoutRecovery=Layout recovery",
                      "deviceProperties.canvasSettings=Canvas Settings", "deviceProperties.manual=Product Manual",
                      "deviceProperties.tcpConnections=TCP / Telnet Connections",
                      "deviceProperties.httpSessions=HTTP Sessions"}));
}

TEST(Kx7Device, LogsInAtOnceWithoutTraffic) {
  Device device;
  DeviceItem item;
  item.id = 4;
  item.ipaddr = QStringLiteral("127.0.0.9");  // nothing listens there
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(brelo::test::run(device.login(item)), ConnResult::success);
  EXPECT_LT(timer.elapsed(), 1000);
  EXPECT_EQ(device.item.id, 4);
}

TEST(Kx7Device, DemoAddressBumpsRefreshOnEachRead) {
  Device device;
  device.settings() = Json{{"a", 1}};
  device.modes() = Json{{"m", 2}};
  device.item.ipaddr = QStringLiteral("127.0.0.9");
  brelo::test::run(device.getAllSettings(device));
  EXPECT_EQ(device.refresh.value(), 0);
  device.item.ipaddr = QStringLiteral("999.999.999.999");
  brelo::test::run(device.getAllSettings(device));
  brelo::test::run(device.getAllSettings(device));
  EXPECT_EQ(device.refresh.value(), 2);
  EXPECT_EQ(jsonEncodeUtf8(device.settings()), R"({"a":1})");
  EXPECT_EQ(jsonEncodeUtf8(device.parsePorts(Json::object())), jsonEncodeUtf8(device.ports()));
  EXPECT_EQ(jsonEncodeUtf8(device.parsePresets(Json::object())), R"({"m":2})");
}

TEST(Kx7CommandLibrary, ExtractsBothLists) {
  Device device;
  device.tcp() = Json{{"Power", Json{{"port", 23}}}};
  device.rs232() = Json{{"Mute", 0}};
  EXPECT_EQ(jsonEncodeUtf8(CommandLibrary::extractDeviceCommands(device)),
            R"({"tcp":{"Power":{"port":23}},"rs232":{"Mute":0}})");
}

TEST(Kx7CommandLibrary, ConvertsTcpThenRs232) {
  const Json map =
      Json::parse(R"({"rs232":{"Mute":0,"Zoom":{"x":1}},"other":{"A":{}},"tcp":{"Power":{"port":23},"Off":"x"}})");
  EXPECT_EQ(
      commandSummary(CommandLibrary::convertToLayoutCommands(map)),
      (std::vector<std::string>{"tcp_Power|Power|Power|device|tcp|{\"port\":23}", "tcp_Off|Off|Off|device|tcp|none",
                                "rs232_Mute|Mute|Mute|device|tcp|none", "rs232_Zoom|Zoom|Zoom|device|tcp|none"}));
  const auto first = CommandLibrary::convertToLayoutCommands(map).first();
  EXPECT_EQ(first->requestTimeout, 5000);
  EXPECT_EQ(first->responseType, QStringLiteral("json"));
}

TEST(Kx7CommandLibrary, NonMapSectionsGiveNothing) {
  for (const char* text : {"{}", R"({"tcp":[1],"rs232":"x"})", R"({"tcp":null})", "[]", "5"}) {
    EXPECT_TRUE(CommandLibrary::convertToLayoutCommands(Json::parse(text)).isEmpty()) << text;
  }
}

}  // namespace
}  // namespace kx7_device_test
}  // namespace brelo::kx7
