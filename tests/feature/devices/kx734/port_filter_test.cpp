// The KX-734 port filter without widgets: ticks taken from the ports' "show"
// flags, switch by switch, changes into the ports at once, "Done" into the
// options, so a hidden port stays hidden after the page is opened again.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/kx734/routing_pages.h"

namespace brelo::kx734 {
namespace port_filter_test {

namespace {

using Column = FilterDialogState::Column;

// Two 48-port switches before their first read (inputs 0..22 and 48..70,
// outputs 23..45 and 71..93); nothing is sent.
std::shared_ptr<Device> twoSwitches(const QString& stored = {}) {
  auto d = std::make_shared<Device>();
  d->item.ipaddr = QStringLiteral("127.0.164.20");
  Json list = Json::array();
  for (int k = 1; k <= 2; ++k)
    list.push_back(Json{{"switchId", k}, {"ipaddr", "127.0.164.2" + std::to_string(k)}, {"alias", ""}, {"model", "KX-734"}, {"portCount", 48}});
  d->item.portnamelist = stored.isEmpty() ? jsonEncode(Json{{"options", {{"switches", list}, {"switchCount", 2}}}}) : stored;
  d->init();
  return d;
}

QStringList keysOf(const QList<multi_switch::PortFilterRow>& rows) {
  QStringList out;
  for (const auto& r : rows) out << r.key;
  return out;
}

TEST(Kx734PortFilter, RowsGoSwitchBySwitchAndAPortWithoutAFlagIsTickedAndGetsOne) {
  auto d = twoSwitches();
  d->ports()["2"].erase("show");
  FilterDialogState state(routingOf(d));
  const QStringList inputs = keysOf(state.filterRows(Column::inputs));
  const QStringList outputs = keysOf(state.filterRows(Column::outputs));
  ASSERT_EQ(inputs.size(), 46);
  ASSERT_EQ(outputs.size(), 46);
  // By switch, then by index: "9" before "10", switch 1 before switch 2 (the map's key order is text order).
  EXPECT_EQ(inputs.mid(8, 3), (QStringList{"8", "9", "10"}));
  EXPECT_EQ(inputs.mid(22, 2), (QStringList{"22", "48"}));
  EXPECT_EQ(outputs.first(), "23");
  EXPECT_EQ(outputs.last(), "93");
  EXPECT_TRUE(state.filterRows(Column::inputs)[2].checked);
  EXPECT_EQ(d->ports()["2"]["show"], true);
  EXPECT_EQ(state.filterRows(Column::inputs)[23].name, "P1");

  // Only switch links: two empty columns.
  for (auto it = d->ports().begin(); it != d->ports().end(); ++it) it.value()["portType"] = "Switch";
  FilterDialogState links(routingOf(d));
  EXPECT_TRUE(links.filterRows(Column::inputs).isEmpty());
  EXPECT_TRUE(links.filterRows(Column::outputs).isEmpty());
}

TEST(Kx734PortFilter, HiddenPortsLeaveTheChipListsAndSurviveReopening) {
  auto d = twoSwitches();
  FilterDialogState state(routingOf(d));
  state.selectPort(Column::inputs, QStringLiteral("49"), false);
  EXPECT_EQ(d->ports()["49"]["show"], false);  // at once, before "Done"
  state.selectAllPorts(Column::outputs, false);
  state.selectPort(Column::outputs, QStringLiteral("72"), true);
  const int before = d->refresh.value();
  state.finish();
  EXPECT_EQ(d->refresh.value(), before + 1);
  EXPECT_EQ(getFilteredInputs(*d).size(), 45);
  const Json outputs = getFilteredOutputs(*d);
  ASSERT_EQ(outputs.size(), 1);
  EXPECT_EQ(outputs[0]["portIndex"], 72);
  EXPECT_EQ(d->settings()["options"]["portConfig"]["49"]["show"], false);

  // The page stores the settings in the record; the next start reads them back.
  auto again = twoSwitches(jsonEncode(d->settings()));
  EXPECT_EQ(getFilteredInputs(*again).size(), 45);
  EXPECT_EQ(getFilteredOutputs(*again).size(), 1);
  FilterDialogState reopened(routingOf(again));
  EXPECT_FALSE(reopened.filterRows(Column::inputs)[24].checked);
  EXPECT_TRUE(reopened.filterRows(Column::inputs)[23].checked);
}

TEST(Kx734PortFilter, APortThatWentIsAnEmptyRowThatAllAndNoneSkip) {
  auto d = twoSwitches();
  FilterDialogState state(routingOf(d));
  d->ports().erase("30");
  const QList<multi_switch::PortFilterRow> rows = state.filterRows(Column::outputs);
  ASSERT_EQ(rows.size(), 46);
  EXPECT_EQ(rows[0].key, "30");  // no record: switch 0, index 0
  EXPECT_FALSE(rows[0].present);
  EXPECT_TRUE(rows[0].name.isEmpty());
  state.selectAllPorts(Column::outputs, false);
  EXPECT_TRUE(state.outputSelections["30"]);
  EXPECT_FALSE(state.outputSelections["31"]);
  EXPECT_FALSE(d->ports().contains("30"));
}

}  // namespace
}  // namespace port_filter_test
}  // namespace brelo::kx734
