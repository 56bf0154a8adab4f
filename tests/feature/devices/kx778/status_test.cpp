// The KX-778 status block on built blocks, the poll through its status seam
// (kept map, fallback map, demo), the port table, presets and factory table.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx778/device.h"
#include "feature/devices/local_model/sx_binary_status.h"
#include "support/test_support.h"

using namespace brelo;

namespace status_test {

namespace kx778_test {

// A reply: `before` bytes of noise, "WEB", 585 skipped bytes, then `slots`
// slot bytes (all 0 unless set), then a tail of names unless `tail` is false.
QByteArray block(std::map<int, unsigned char> set, int slotCount = 305, bool tail = true) {
  const int before = 7;
  QByteArray out(before, 'x');
  out += "WEB";
  out += QByteArray(585, char(0x55));
  QByteArray body(slotCount, char(0));
  for (const auto& [pos, value] : set)
    if (pos < slotCount) body[pos] = static_cast<char>(value);
  return out + body + (tail ? QByteArray("Input1,Input2") : QByteArray());
}

}  // namespace kx778_test
using namespace kx778_test;

TEST(Kx778Status, FieldsComeFromTheirBytePositions) {
  const auto parsed = kx778::parseStatus(
      block({{4, 1}, {7, 161}, {12, 3}, {15, 162}, {20, 1}, {24, 2}, {277, 5}, {284, 200}, {289, 1}, {293, 2}, {297, 1}, {304, 3}}),
      kx778::constructorSettings());
  ASSERT_TRUE(parsed);
  const Json& s = *parsed;
  EXPECT_EQ(s["onoff_in"], Json::array({1, 0, 0, 1}));
  EXPECT_EQ(s["source_mx"], Json::array({3, 0, 0, 2}));
  EXPECT_EQ(s["onoff_out"], Json::array({1, 0, 0, 0}));
  EXPECT_EQ(s["format"], Json::array({2, 0, 0, 0}));
  EXPECT_EQ(s["audio_delay_val"], Json::array({5, 0, 0, 0, 0, 0, 0, 40}));
  EXPECT_EQ(s["audio_hdmi_onoff"], Json::array({1, 0, 0, 0}));
  EXPECT_EQ(s["audio_hdmi_src"], Json::array({2, 0, 0, 0}));
  EXPECT_EQ(s["audio_dec_onoff"], Json::array({1, 0, 0, 0}));
  EXPECT_EQ(s["audio_dec_src"], Json::array({0, 0, 0, 3}));
  EXPECT_EQ(s["name"]["presets"][7], "Scene8");
}

TEST(Kx778Status, IncompleteBlocksAreRefused) {
  struct Row {
    const char* name;
    QByteArray reply;
    bool whole;
  };
  QByteArray noMarker = block({});
  noMarker.replace("WEB", "BEW");
  const std::vector<Row> rows = {
      {"59 slots only", block({}, 59, false), false},
      {"one byte short of the last field", block({}, 304, false), false},
      {"exactly the last field", block({}, 305, false), true},
      {"no marker", noMarker, false},
      {"empty", QByteArray(), false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(kx778::parseStatus(row.reply, Json::object()).has_value(), row.whole) << row.name;
  EXPECT_EQ(sx_status::slotValue(159), 159);
  EXPECT_EQ(sx_status::slotValue(160), 0);
}

TEST(Kx778Device, PollKeepsOrFallsBack) {
  kx778::Device device;
  device.item.ipaddr = "127.0.78.1";
  QByteArray next = block({{12, 2}, {13, 3}});
  std::optional<QByteArray> answer = next;
  device.statusReader = [&](kx778::Device&) -> QCoro::Task<std::optional<QByteArray>> { co_return answer; };
  device.settings()["name"]["outputs"] = Json::array({"Wall", "", "Desk", "Rack"});
  test::run(device.getAllSettings());
  EXPECT_EQ(device.ports()["outputs"]["1"]["in"], "3");
  EXPECT_EQ(device.ports()["outputs"]["2"]["in"], "4");
  EXPECT_EQ(device.ports()["outputs"]["1"]["name"], "Wall");
  EXPECT_EQ(device.ports()["outputs"]["2"]["name"], "Output2");

  // A failed poll keeps the last map.
  answer = std::nullopt;
  test::run(device.getAllSettings());
  EXPECT_EQ(device.settings()["source_mx"], Json::array({2, 3, 0, 0}));
  answer = block({}, 100, false);  // a short block is a failure too
  test::run(device.getAllSettings());
  EXPECT_EQ(device.settings()["source_mx"], Json::array({2, 3, 0, 0}));

  // ... unless that map is no status of this model.
  device.settings() = Json{{"source_mx", Json::array({1})}};
  answer = std::nullopt;
  test::run(device.getAllSettings());
  EXPECT_EQ(device.settings()["source_mx"], Json::array({0, 1, 0, 3}));
  EXPECT_EQ(device.settings()["format"], Json::array({2, 0, 0, 0}));
  EXPECT_EQ(device.settings()["onoff_out"], Json::array({1, 1, 1, 1}));

  // The demo is never polled.
  kx778::Device demo;
  demo.item.ipaddr = "999.999.999.999";
  bool asked = false;
  demo.statusReader = [&](kx778::Device&) -> QCoro::Task<std::optional<QByteArray>> {
    asked = true;
    co_return std::nullopt;
  };
  test::run(demo.getAllSettings());
  EXPECT_FALSE(asked);
  EXPECT_EQ(demo.settings(), kx778::constructorSettings());
}

TEST(Kx778Device, PresetsAndFactoryTable) {
  kx778::Device device;
  EXPECT_EQ(device.modes()["1"]["name"], "Preset1");
  Json s = device.settings();
  s["name"]["presets"] = Json::array({"Morning", ""});
  device.parsePresets(s);
  EXPECT_EQ(device.modes()["1"]["name"], "Morning");
  EXPECT_EQ(device.modes()["2"]["name"], "Preset2");

  const Json& table = device.factoryPresetTable();
  EXPECT_EQ(table["Matrix"].size(), 5U);
  EXPECT_EQ(table["Video Wall"].size(), 20U);
  EXPECT_EQ(table["MultiView"].size(), 5U);
  EXPECT_EQ(table["Video Wall"]["24"]["title"], "(F) 1x4");
  EXPECT_EQ(table["MultiView"]["29"]["preset"], 29);
  EXPECT_FALSE(table["MultiView"]["25"].contains("i/o"));
  EXPECT_EQ(table["Video Wall"]["7"]["i/o"], "0x0x");
}

}  // namespace status_test
