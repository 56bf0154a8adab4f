#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/port_map_controls.h"
#include "widgets/page_controls/generic_chip.h"
#include "widgets/page_controls/generic_chip_logic.h"
#include "widgets/page_controls/controls_fixture.h"

namespace brelo::test {
namespace chip_matrix_test {

namespace {

// Inputs 1 and 2 feed outputs TV (1) and Bar (3); input 3 feeds nothing.
Json tvBarPorts() {
  return jsonDecode(QStringLiteral(R"({
    "inputs": {"1": {"name": "Player", "position": "1", "out": ["1", "3"]},
               "2": {"name": null, "position": "2", "out": ["2"]},
               "3": {"name": "Camera", "position": "3", "out": []}},
    "outputs": {"1": {"name": "TV", "position": "1", "in": "1"},
                "2": {"name": "Wall", "position": "2", "in": "2"},
                "3": {"name": "Bar", "position": "3", "in": ""},
                "4": {"name": "Spare", "position": "4"}}})"));
}

TEST(ChipMatrix, ChipsFollowTheKeysInOrder) {
  auto d = makeControlsDriver(3, 2);
  const auto views = inputChipViews(*d);
  ASSERT_EQ(views.size(), 3);
  EXPECT_EQ(views[0].key, "1");
  EXPECT_EQ(views[1].key, "2");
  EXPECT_EQ(views[2].key, "3");
  d->ports()["inputs"] = Json::object();
  EXPECT_TRUE(inputChipViews(*d).isEmpty());
}

TEST(ChipMatrix, InputTooltipListsTheOutputsItFeeds) {
  auto d = makeControlsDriver();
  d->ports() = tvBarPorts();
  const auto views = inputChipViews(*d);
  EXPECT_EQ(views[0].tooltip, "Outputs:\nTV, Bar");
  EXPECT_EQ(views[2].tooltip, "Outputs:\nNo Outputs");
}

TEST(ChipMatrix, OutputSourceLine) {
  auto d = makeControlsDriver();
  d->ports() = tvBarPorts();
  const auto views = outputChipViews(*d);
  ASSERT_EQ(views.size(), 4);
  EXPECT_EQ(views[0].source, "Player");      // fed by a named input
  EXPECT_EQ(views[1].source, "2");           // its input has a null name: its own number
  EXPECT_EQ(views[2].source, "No Outputs");  // "in" is empty
  EXPECT_EQ(views[3].source, "No Outputs");  // no "in" at all
}

TEST(ChipMatrix, ParseConnectedPortsByPortKind) {
  const Json ports = tvBarPorts();
  EXPECT_EQ(parseConnectedPorts(ports["outputs"]["1"], ports), QStringList({"1"}));
  EXPECT_EQ(parseConnectedPorts(Json{{"in", nullptr}}, ports), QStringList());
  EXPECT_EQ(parseConnectedPorts(ports["inputs"]["1"], ports), QStringList({"TV", "Bar"}));
  EXPECT_EQ(parseConnectedPorts(Json{{"name", "x"}}, ports), QStringList());
}

TEST(ChipMatrix, InputTapsKeepOneInputAndEveryTapBumpsRefresh) {
  auto d = makeControlsDriver();
  tapInputChip(*d, "1");
  EXPECT_EQ(d->choiceChipListInput, QStringList({"1"}));
  tapInputChip(*d, "2");
  EXPECT_EQ(d->choiceChipListInput, QStringList({"2"}));
  tapInputChip(*d, "2");
  EXPECT_TRUE(d->choiceChipListInput.isEmpty());
  EXPECT_EQ(d->refresh.value(), 3);
}

TEST(ChipMatrix, OutputTapsToggleInSelectionOrder) {
  auto d = makeControlsDriver();
  tapOutputChip(*d, "3");
  tapOutputChip(*d, "1");
  EXPECT_EQ(d->choiceChipListOutput, QStringList({"3", "1"}));
  tapOutputChip(*d, "3");
  EXPECT_EQ(d->choiceChipListOutput, QStringList({"1"}));
  EXPECT_EQ(d->refresh.value(), 3);
}

TEST(CleanupChips, NoOutputSelectedChangesNothing) {
  auto d = makeControlsDriver(4, 4);
  const Json before = d->ports();
  EXPECT_TRUE(cleanupChips(*d));
  EXPECT_EQ(d->ports(), before);
}

TEST(CleanupChips, OutputsWithoutInputFailAndChangeNothing) {
  auto d = makeControlsDriver(4, 4);
  d->choiceChipListOutput = {"1", "2"};
  const Json before = d->ports();
  DebugLog::clearRecent();
  EXPECT_FALSE(cleanupChips(*d));
  EXPECT_EQ(d->ports(), before);
  EXPECT_TRUE(DebugLog::contains("cleanupChips: "));
}

TEST(CleanupChips, WritesTheRouteAndMovesOutputsFromTheirOldInput) {
  auto d = makeControlsDriver(3, 3);
  Json& p = d->ports();
  p["inputs"]["1"]["out"] = Json::array({"1"});
  p["inputs"]["2"]["out"] = Json::array({"3"});
  p["outputs"]["1"]["in"] = "1";
  p["outputs"]["2"]["in"] = "1";
  p["outputs"]["3"]["in"] = "2";
  p["inputs"]["1"]["out"].push_back("2");
  d->choiceChipListInput = {"2"};
  d->choiceChipListOutput = {"1", "3"};
  EXPECT_TRUE(cleanupChips(*d));
  EXPECT_EQ(p["outputs"]["1"]["in"], "2");
  EXPECT_EQ(p["inputs"]["1"]["out"], Json::array({"2"}));
  EXPECT_EQ(p["inputs"]["2"]["out"], Json::array({"3", "1"}));
  EXPECT_EQ(p["outputs"]["3"]["in"], "2");
  EXPECT_EQ(d->choiceChipListOutput, QStringList({"1", "3"}));  // the selection stays
}

TEST(CleanupChips, AnOutputNamingNoPortStopsButKeepsEarlierChanges) {
  auto d = makeControlsDriver(2, 2);
  d->choiceChipListInput = {"2"};
  d->choiceChipListOutput = {"1", "9"};
  EXPECT_FALSE(cleanupChips(*d));
  EXPECT_EQ(d->ports()["outputs"]["1"]["in"], "2");
}

TEST(ChipMatrixWidget, TapsSelectAndAPollRebuildsTheGrid) {
  auto d = makeControlsDriver(8, 8);
  QWidget window;
  window.resize(900, 600);
  auto* inputs = new InputChipMatrix(d, &window);
  auto* outputs = new OutputChipMatrix(d, &window);
  ASSERT_EQ(inputs->chips().size(), 8);
  ASSERT_EQ(outputs->chips().size(), 8);
  inputs->chips()[1]->click();
  EXPECT_EQ(d->choiceChipListInput, QStringList({"2"}));
  EXPECT_TRUE(inputs->chips()[1]->view().selected);
  outputs->chips()[4]->click();
  EXPECT_TRUE(outputs->chips()[4]->view().selected);
  EXPECT_EQ(d->choiceChipListOutput, QStringList({"5"}));
  // The poll brings a map with fewer inputs and bumps refresh.
  d->ports() = routingPorts(4, 8);
  d->refresh.increment();
  EXPECT_EQ(inputs->chips().size(), 4);
  EXPECT_EQ(inputs->chips()[1]->view().name, "In 2");
}

TEST(ChipMatrixWidget, ANewDriverRebindsTheMatrix) {
  auto first = makeControlsDriver(8, 8);
  auto second = makeControlsDriver(3, 3);
  QWidget window;
  window.resize(900, 600);
  auto* inputs = new InputChipMatrix(first, &window);
  inputs->setDevice(second);
  EXPECT_EQ(inputs->chips().size(), 3);
  // The old driver's polls no longer reach the matrix; the new one's do.
  first->ports() = routingPorts(5, 5);
  first->refresh.increment();
  EXPECT_EQ(inputs->chips().size(), 3);
  second->ports() = routingPorts(6, 3);
  second->refresh.increment();
  EXPECT_EQ(inputs->chips().size(), 6);
}

}  // namespace
}  // namespace chip_matrix_test
}  // namespace brelo::test
