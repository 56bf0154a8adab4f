// The HMmx status read into port records, and the command texts.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx371/parser.h"

namespace brelo::kx371 {
namespace parser_test {

namespace {

Json portsWithOutput1(Json in, Json routingVol) {
  Json ports = Json{{"inputs", Json::object()}, {"outputs", Json::object()}};
  ports["outputs"]["1"] = Json{{"name", "Output1"}, {"in", std::move(in)}, {"routingVol", std::move(routingVol)}};
  return ports;
}

TEST(Kx371Commands, CommandTextsOfBothSets) {
  const Json ports = portsWithOutput1(Json{2, 0}, Json{5, 0, -3, 0});
  struct Case {
    QStringList args;
    const char* command;
    const char* set;
    const char* text;
  };
  const Case cases[] = {
      {{"0", "0"}, "switch_source", "tcp", "<HMmx no=\"100\"><In no=\"2\">-3</In><In no=\"0\">5</In></HMmx>\n"},
      {{"0", "3"}, "switch_source", "tcp", "<HMmx no=\"103\"></HMmx>\n"},
      {{"outputs", "107", "-15"}, "set_volume", "tcp", "<HLevCtrl no=\"107\">-15</HLevCtrl>\n"},
      {{"inputs", "0", "12"}, "set_volume", "tcp", "<HLevCtrl no=\"0\">12</HLevCtrl>\n"},
      {{"4", "0"}, "remove_source", "rs232", "s out 1 remove in 5!"},
      {{"2", "0"}, "add_source", "rs232", "s out 1 hit in 3 lvl -3!"},
      // No record for output 6: level 0.
      {{"1", "5"}, "add_source", "rs232", "s out 6 hit in 2 lvl 0!"},
      {{"0", "0"}, "set_volume", "rs232", ""},
      {{"0", "0"}, "add_source", "tcp", ""},
      {{"0", "0"}, "switch_source", "telnet", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(generateCommand(ports, c.args, QLatin1String(c.command), QLatin1String(c.set)), QLatin1String(c.text))
        << c.command << " " << c.set;
}

TEST(Kx371Commands, ArgumentsThatAreNoIntegersOrMissingRaise) {
  const Json ports = portsWithOutput1(Json::array(), Json::array());
  EXPECT_THROW(generateCommand(ports, {"outputs", "10x", "0"}, "set_volume", "tcp"), std::invalid_argument);
  EXPECT_THROW(generateCommand(ports, {"outputs", "100"}, "set_volume", "tcp"), std::invalid_argument);
  EXPECT_THROW(generateCommand(ports, {"1.5", "0"}, "add_source", "rs232"), std::invalid_argument);
  EXPECT_THROW(generateCommand(ports, {"0"}, "switch_source", "tcp"), std::invalid_argument);
}

Json emptyPorts() { return Json{{"inputs", Json::object()}, {"outputs", Json::object()}}; }

TEST(Kx371Status, BlocksAndLevelsTakeOverRoutingAndLevels) {
  const QString buffer = QStringLiteral(
      "<HMmx no=\"101\">\n<In no=\"0\">-10</In><In no=\"3\">0</In>\n</HMmx>\n"
      "<HMmx no=\"100\">\n</HMmx>\n"
      "<HLevCtrl no=\"101\">-20</HLevCtrl>\n"
      "<HLevCtrl no=\"2\">7</HLevCtrl>\n");
  Json ports = emptyPorts();
  ports["outputs"]["1"] = Json{{"name", "Main"}, {"in", Json{4}}, {"routingVol", Json{1, 1, 1, 1, 1, 1, 1, 1}},
                               {"vol", Json(std::vector<int>(8, 0))}, {"show", true}};
  applyStatus(ports, splitStatus(buffer), 8, 8);
  EXPECT_EQ(ports["outputs"]["2"]["in"], (Json{0, 3}));
  EXPECT_EQ(ports["outputs"]["2"]["routingVol"], (Json{-10, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ports["outputs"]["2"]["vol"][1], -20);
  // A block without In elements empties the routing; the name stays.
  EXPECT_EQ(ports["outputs"]["1"]["in"], Json::array());
  EXPECT_EQ(ports["outputs"]["1"]["routingVol"], Json(std::vector<int>(8, 0)));
  EXPECT_EQ(ports["outputs"]["1"]["name"], "Main");
  EXPECT_EQ(ports["inputs"]["3"]["vol"][2], 7);
  // Every port of the model exists afterwards.
  EXPECT_EQ(ports["inputs"].size(), 8u);
  EXPECT_EQ(ports["outputs"].size(), 8u);
  EXPECT_EQ(ports["outputs"]["8"]["name"], "Output8");
}

TEST(Kx371Status, NumbersOfNoPortChangeNothing) {
  const QString buffer = QStringLiteral(
      "<HMmx no=\"196\">\n<In no=\"0\">-10</In>\n</HMmx>\n"
      "<HMmx no=\"100\">\n<In no=\"96\">-1</In><In no=\"20\">-2</In><In no=\"1\">-3</In>\n</HMmx>\n"
      "<HMmx no=\"120\">\n<In no=\"1\">-3</In>\n</HMmx>\n"
      "<HLevCtrl no=\"96\">4</HLevCtrl>\n<HLevCtrl no=\"196\">4</HLevCtrl>\n<HLevCtrl no=\"40\">4</HLevCtrl>\n");
  Json ports = emptyPorts();
  applyStatus(ports, splitStatus(buffer), 8, 8);
  EXPECT_EQ(ports["outputs"]["1"]["in"], Json{1});
  EXPECT_EQ(ports["outputs"]["1"]["routingVol"][1], -3);
  EXPECT_FALSE(ports["outputs"].contains("97"));
  EXPECT_FALSE(ports["outputs"].contains("21"));
  for (const auto& [key, rec] : ports["inputs"].items()) EXPECT_EQ(rec["vol"], Json(std::vector<int>(8, 0))) << key;
}

TEST(Kx371Status, MalformedLinesAreSkippedAndABadNumberStopsTheUpdate) {
  // Unreadable elements and level values are skipped.
  Json ports = emptyPorts();
  applyStatus(ports,
              splitStatus(QStringLiteral("<HMmx no=\"100\">\n<In no=\"x\">1</In><In no=\"2\">-4</In>\n</HMmx>\n"
                                         "<HLevCtrl no=\"100\">loud</HLevCtrl>\n")),
              8, 8);
  EXPECT_EQ(ports["outputs"]["1"]["in"], Json{2});
  EXPECT_EQ(ports["outputs"]["1"]["vol"][0], 0);
  // A block number that is no integer raises; what came before it stays.
  Json later = emptyPorts();
  const StatusLines lines = splitStatus(QStringLiteral(
      "<HMmx no=\"101\">\n<In no=\"1\">-1</In>\n</HMmx>\n<HMmx no=\"1o2\">\n<In no=\"1\">-1</In>\n</HMmx>\n"));
  EXPECT_THROW(applyStatus(later, lines, 8, 8), std::invalid_argument);
  EXPECT_EQ(later["outputs"]["2"]["in"], Json{1});
}

TEST(Kx371Status, SplitKeepsNumbersInOrderOfFirstAppearanceAndLevelsInsideBlocks) {
  const StatusLines s = splitStatus(QStringLiteral(
      "junk\n<HMmx no=\"102\">\n<HLevCtrl no=\"5\">1</HLevCtrl>\n</HMmx>\n<HMmx no=\"101\">\n</HMmx>\n"
      "<HMmx no=\"102\">\n<In no=\"1\">2</In>\n</HMmx>\n<HLevCtrl no=\"5\">3</HLevCtrl>\n"));
  ASSERT_EQ(s.blocks.size(), 2u);
  EXPECT_EQ(s.blocks[0].first, "102");
  EXPECT_EQ(s.blocks[0].second.size(), 6);  // both blocks of 102
  EXPECT_EQ(s.blocks[1].first, "101");
  ASSERT_EQ(s.levels.size(), 1u);
  EXPECT_EQ(readLevel(s.levels[0].second), 3);  // the last readable line wins
}

}  // namespace
}  // namespace parser_test
}  // namespace brelo::kx371
