// The shared port table editor logic: numbering, management ports, selection
// helpers, filter and search, the input-id check and the batch edit.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/local_model/port_table_model.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::multi_switch {
namespace port_table_model_test {

namespace {

// `count` rows on each listed switch, numbered 1..count, all of `type`.
std::vector<PortRow> rowsOf(std::initializer_list<std::pair<int, int>> switches, const QString& type = kTypeSwitch) {
  std::vector<PortRow> rows;
  int global = 0;
  for (const auto& [id, count] : switches)
    for (int n = 1; n <= count; ++n, ++global) {
      PortRow r;
      r.handle = {"", std::to_string(global)};
      r.switchId = id;
      r.globalNumber = global;
      r.portNumber = n;
      r.searchNumber = QString::number(global);
      r.type = type;
      rows.push_back(r);
    }
  return rows;
}


TEST(SwitchNumbering, OffsetsCountMissingPortCountsAsTheDriversDefault) {
  const Json switches = Json::parse(R"([{"switchId":1,"ipaddr":"a"},{"switchId":"2","portCount":28,"ipaddr":"b"},
                                        "junk",{"switchId":3,"portCount":"52"}])");
  EXPECT_EQ(findSwitch(switches, 2, 48).offset, 48);
  EXPECT_EQ(findSwitch(switches, 3, 48).offset, 76);
  EXPECT_EQ(findSwitch(switches, 3, 48).portCount, 52);
  EXPECT_EQ(findSwitch(switches, 2, 24).offset, 24);
  EXPECT_FALSE(findSwitch(switches, 9, 48).found);
  EXPECT_EQ(findSwitch(switches, 9, 48).offset, 128);
  EXPECT_EQ(totalPortCount(switches, 48), 128);
  EXPECT_EQ(gePortName(0), "GE1");
  EXPECT_EQ(switchIdFrom(Json("7")), 7);
  EXPECT_EQ(switchIdFrom(Json("x")), std::nullopt);
  EXPECT_EQ(switchIdFrom(Json(7.0)), std::nullopt);
}

TEST(PortTableModel, ManagementPortsFollowTheHighestPortNumber) {
  PortTableModel m;
  m.setRows(rowsOf({{1, 48}, {2, 24}, {3, 16}}));
  EXPECT_EQ(m.managementPortNumbersFor(1), (QList<int>{47, 48}));
  EXPECT_EQ(m.managementPortNumbersFor(2), (QList<int>{23, 24}));
  EXPECT_TRUE(m.managementPortNumbersFor(3).isEmpty());
  EXPECT_TRUE(m.managementPortNumbersFor(9).isEmpty());
}

TEST(PortTableModel, SelectAllLeavesManagementPortsOutAndRangesTakeThem) {
  PortTableModel m;
  m.setRows(rowsOf({{1, 48}, {2, 28}}));
  const std::vector<int> sw1 = m.indicesForSwitch(1);
  m.tapSelectAll(sw1);
  EXPECT_EQ(m.selection().size(), 46U);
  EXPECT_FALSE(m.selection().count(46));
  EXPECT_EQ(m.checkStateOf(sw1), PortTableModel::CheckState::checked);
  m.tapSelectAll(sw1);
  EXPECT_TRUE(m.selection().empty());
  m.selectPortRange(1, 48, 40);
  EXPECT_EQ(m.selection().size(), 9U);
  EXPECT_TRUE(m.selection().count(47));
  EXPECT_EQ(m.checkStateOf(sw1), PortTableModel::CheckState::partial);
  // Halves of 1..28 on switch 2; switch 1's selection stays.
  m.selectFirstHalf(2);
  EXPECT_EQ(m.selection().size(), 9U + 14U);
  EXPECT_TRUE(m.selection().count(48 + 13));
  m.selectSecondHalf(2);
  EXPECT_EQ(m.selection().size(), 9U + 14U);
  EXPECT_TRUE(m.selection().count(48 + 14));
  EXPECT_FALSE(m.selection().count(48 + 13));
}

TEST(PortTableModel, FabricHalvesLeaveTheLastFourPortsOut) {
  PortTableModel m;
  m.setRows(rowsOf({{1, 28}, {2, 52}, {3, 3}}));
  auto numbersSelected = [&m](int switchId) {
    std::vector<int> out;
    for (int i : m.indicesForSwitch(switchId))
      if (m.selection().count(i)) out.push_back(m.portNumberOf(i));
    return out;
  };
  auto range = [](int a, int b) {
    std::vector<int> out;
    for (int n = a; n <= b; ++n) out.push_back(n);
    return out;
  };
  m.selectCopperFirstHalf(1);
  EXPECT_EQ(numbersSelected(1), range(1, 12));
  m.selectCopperSecondHalf(1);
  EXPECT_EQ(numbersSelected(1), range(13, 24));
  m.selectLastFour(1);
  EXPECT_EQ(numbersSelected(1), range(25, 28));
  m.selectCopperFirstHalf(2);
  EXPECT_EQ(numbersSelected(2), range(1, 24));
  m.selectCopperSecondHalf(2);
  EXPECT_EQ(numbersSelected(2), range(25, 48));
  m.selectLastFour(2);
  EXPECT_EQ(numbersSelected(2), range(49, 52));
  m.selectLastFour(3);
  EXPECT_EQ(numbersSelected(3), range(1, 3));
  EXPECT_EQ(numbersSelected(1), range(25, 28));  // other switches keep theirs
}

TEST(PortTableModel, ASectionOfOnlyManagementPortsIsCheckedOnlyWhenAllAreSelectedByHand) {
  PortTableModel m;
  m.setRows(rowsOf({{1, 48}}));
  const std::vector<int> mgmt{46, 47};
  m.tapSelectAll(mgmt);
  EXPECT_TRUE(m.selection().empty());
  m.toggleSelected(46, true);
  EXPECT_EQ(m.checkStateOf(mgmt), PortTableModel::CheckState::partial);
  m.toggleSelected(47, true);
  EXPECT_EQ(m.checkStateOf(mgmt), PortTableModel::CheckState::checked);
}

TEST(PortTableModel, FilterSearchSummaryAndEmptyTexts) {
  PortTableModel m;
  std::vector<PortRow> rows = rowsOf({{1, 4}, {3, 4}});
  rows[0].type = kTypeInput;
  rows[0].alias = QStringLiteral("Lobby_TX");
  rows[1].type = kTypeOutput;
  rows[4].type = kTypeInput;
  m.setRows(rows);
  EXPECT_EQ(m.summaryText(), "2 in · 1 out · 5 sw");
  m.search = QStringLiteral("  S3 ");
  EXPECT_EQ(m.visibleIndices(), (std::vector<int>{4, 5, 6, 7}));
  m.search = QStringLiteral("inp");
  EXPECT_EQ(m.visibleIndices(), (std::vector<int>{0, 4}));
  m.search = QStringLiteral("lobby");
  EXPECT_EQ(m.visibleIndices(), (std::vector<int>{0}));
  m.search = QStringLiteral("7");  // the global number of the last row
  EXPECT_EQ(m.visibleIndices(), (std::vector<int>{7}));
  m.search.clear();
  m.typeFilter = QStringLiteral("Output");
  EXPECT_EQ(m.visibleIndices(), (std::vector<int>{1}));
  // Hidden rows stay selected and count.
  m.toggleSelected(0, true);
  m.toggleSelected(4, true);
  EXPECT_EQ(m.selectionText(), "2 selected");
  m.switchFilter = 2;
  EXPECT_EQ(m.emptyText(), "No ports match this filter.");
  PortTableModel empty;
  EXPECT_EQ(empty.emptyText(), "No ports configured or found.");
  EXPECT_EQ(m.switchIds(), (std::vector<int>{1, 3}));
  const auto groups = m.groupBySwitch({5, 0, 6, 1});
  ASSERT_EQ(groups.size(), 2U);
  EXPECT_EQ(groups[0].first, 3);
  EXPECT_EQ(groups[0].second, (std::vector<int>{5, 6}));
}

TEST(PortTableModel, FabricSummaryCountsTrunksAndChangedRows) {
  PortTableConfig config;
  config.types << kTypeTrunk;
  config.summaryTrunkAndChanged = true;
  PortTableModel m(config);
  std::vector<PortRow> rows = rowsOf({{1, 4}});
  rows[0].type = kTypeTrunk;
  m.setRows(rows);
  EXPECT_EQ(m.summaryText(), "0 in · 0 out · 3 sw · 1 trunk");
  m.setAlias(1, QStringLiteral("a"));
  m.setPortType(2, kTypeInput);
  EXPECT_EQ(m.summaryText(), "1 in · 0 out · 2 sw · 1 trunk · 2 changed");
}

TEST(PortTableModel, InputIdsAreIntegersFromTwoTo4094AndUniqueByValue) {
  PortTableModel m;
  m.setRows(rowsOf({{1, 6}}, kTypeInput));
  const QString field = kFieldInputId;
  struct Case {
    const char* text;
    bool error;
  };
  // Alone in the table, each text is valid or not by itself.
  for (const Case& c : {Case{"1", true}, Case{"", true}, Case{"abc", true}, Case{" 12 ", false}, Case{"4094", false},
                        Case{"4095", true}, Case{"0", true}}) {
    m.setInputId(0, QString::fromLatin1(c.text));
    EXPECT_EQ(m.hasError(0, field), c.error) << c.text;
  }
  m.setInputId(0, QStringLiteral("10"));
  m.setInputId(1, QStringLiteral("010"));
  for (int i = 2; i < 6; ++i) m.setInputId(i, QString::number(20 + i));
  EXPECT_TRUE(m.hasError(0, field));
  EXPECT_TRUE(m.hasError(1, field));
  EXPECT_FALSE(m.hasError(2, field));
  // Turning one of them into an output clears the other's error too.
  EXPECT_TRUE(m.setPortType(1, kTypeOutput));
  EXPECT_FALSE(m.hasError(0, field));
  EXPECT_FALSE(m.hasError(1, field));
  EXPECT_FALSE(m.setPortType(1, kTypeOutput));
}

TEST(PortTableModel, AliasesAreLettersDigitsUnderscoreAndHyphen) {
  PortTableModel m;
  m.setRows(rowsOf({{1, 1}}));
  for (const auto& [text, ok] : std::vector<std::pair<QString, bool>>{
           {"", true}, {"TX-1_a", true}, {"two words", false}, {"a.b", false}, {" a", false}}) {
    m.setAlias(0, text);
    EXPECT_EQ(m.hasError(0, kFieldAlias), !ok) << text.toStdString();
    EXPECT_TRUE(m.row(0).changed.contains(kFieldAlias));
  }
}

TEST(PortTableModel, ClaimNextVlanStaysWithinTheVlanRange) {
  std::set<int> used{2, 3};
  EXPECT_EQ(PortTableModel::claimNextVlan(2, false, used), 4);
  EXPECT_EQ(PortTableModel::claimNextVlan(2, false, used), 5);
  std::set<int> none;
  EXPECT_EQ(PortTableModel::claimNextVlan(3, true, none), 3);
  EXPECT_EQ(PortTableModel::claimNextVlan(2, true, none), 2);
  EXPECT_EQ(PortTableModel::claimNextVlan(1, true, none), std::nullopt);
  // A start above the last id counts from 4094, both ways.
  std::set<int> up, down;
  EXPECT_EQ(PortTableModel::claimNextVlan(4095, false, up), 4094);
  EXPECT_EQ(PortTableModel::claimNextVlan(5000, true, down), 4094);
  std::set<int> last{4094};
  EXPECT_EQ(PortTableModel::claimNextVlan(4094, false, last), std::nullopt);
  EXPECT_EQ(PortTableModel::claimNextVlan(5000, false, last), std::nullopt);
}

// A typed start above 4094 is lowered to 4094: the first input gets it when
// free, the next ones nothing (ascending stops at the last id).
TEST(PortTableModel, ABatchStartAbove4094AssignsTheLastId) {
  PortTableModel m;
  m.setRows(rowsOf({{1, 3}}, kTypeInput));
  for (int i = 0; i < 3; ++i) m.toggleSelected(i, true);
  PortTableModel::BatchForm form = m.batchForm();
  form.vlanStart = QStringLiteral("5000");
  const auto request = m.batchRequest(form);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->vlanStart, 4094);
  m.applyBatch(*request);
  EXPECT_EQ(m.row(0).inputId, "4094");
  EXPECT_TRUE(m.row(0).changed.contains(kFieldInputId));
  EXPECT_FALSE(m.row(1).changed.contains(kFieldInputId));
  EXPECT_FALSE(m.row(2).changed.contains(kFieldInputId));
}

TEST(PortTableModel, BatchNumbersInputsSkippingIdsInUseAndNamesWithAPrefix) {
  PortTableModel m;
  std::vector<PortRow> rows = rowsOf({{1, 8}}, kTypeInput);
  rows[0].inputId = QStringLiteral("2");
  rows[1].inputId = QStringLiteral("3");
  rows[5].type = kTypeOutput;
  m.setRows(rows);
  for (int i : {2, 3, 4}) m.toggleSelected(i, true);
  PortTableModel::BatchForm form = m.batchForm();
  EXPECT_EQ(form.vlanStart, "4");
  EXPECT_TRUE(m.batchShowsVlanBlock(form));
  form.vlanStart = QStringLiteral("1");  // raised to 2
  form.aliasPrefix = QStringLiteral("TX");
  const auto request = m.batchRequest(form);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->vlanStart, 2);
  const auto writes = m.applyBatch(*request);
  EXPECT_EQ(m.row(2).inputId, "4");
  EXPECT_EQ(m.row(3).inputId, "5");
  EXPECT_EQ(m.row(4).inputId, "6");
  EXPECT_EQ(m.row(3).alias, "TX4");
  ASSERT_EQ(writes.size(), 6U);
  EXPECT_EQ(writes[0], (std::pair<int, QString>{2, kFieldInputId}));
  EXPECT_EQ(writes[1], (std::pair<int, QString>{2, kFieldAlias}));
  EXPECT_EQ(m.batchMessage(), "Updated 3 ports.");
}

TEST(PortTableModel, BatchEdges) {
  PortTableModel m;
  std::vector<PortRow> rows = rowsOf({{1, 6}}, kTypeInput);
  rows[5].type = kTypeOutput;
  m.setRows(rows);
  for (int i = 0; i < 6; ++i) m.toggleSelected(i, i != 3);
  // Mixed types with "Keep current": no VLAN block, and nothing to do without a prefix.
  PortTableModel::BatchForm form = m.batchForm();
  EXPECT_FALSE(m.batchShowsVlanBlock(form));
  form.aliasIndex = QStringLiteral("3");
  EXPECT_FALSE(m.batchRequest(form));
  // Descending from 3 over five rows made inputs: 3, 2, then none; aliases count down, never below 0.
  form.type = QStringLiteral("Input");
  form.vlanStart = QStringLiteral("3");
  form.vlanDescending = true;
  form.aliasPrefix = QStringLiteral(" TX ");
  form.aliasDescending = true;
  const auto request = m.batchRequest(form);
  ASSERT_TRUE(request);
  const auto writes = m.applyBatch(*request);
  EXPECT_EQ(m.row(0).inputId, "3");
  EXPECT_EQ(m.row(1).inputId, "2");
  EXPECT_EQ(m.row(2).inputId, "");
  EXPECT_EQ(m.row(5).type, "Input");
  QStringList aliases;
  for (int i : {0, 1, 2, 4, 5}) aliases << m.row(i).alias;
  EXPECT_EQ(aliases, (QStringList{"TX3", "TX2", "TX1", "TX0", "TX0"}));
  // Rows left without a valid id are not written; the type change of row 5 is.
  for (const auto& w : writes) EXPECT_FALSE(w.first == 2 && w.second == kFieldInputId);
  EXPECT_NE(std::find(writes.begin(), writes.end(), std::pair<int, QString>{5, kFieldType}), writes.end());
  EXPECT_TRUE(m.hasError(2, kFieldInputId));
}

TEST(PortTableModel, FixInputVlansPlansOneCreatePerAddressThenEveryMembership) {
  PortTableModel m;
  std::vector<PortRow> rows = rowsOf({{1, 2}, {2, 2}}, kTypeInput);
  rows[0].inputId = QStringLiteral("10");
  rows[1].inputId = QStringLiteral("1");  // not fixed
  rows[2].inputId = QStringLiteral(" 30 ");
  rows[3].inputId = QStringLiteral("40");
  m.setRows(rows);
  const auto plan = m.fixInputVlansPlan([](const PortRow& r) -> std::optional<QString> {
    return r.switchId == 1 ? QStringLiteral("127.0.160.1") : QStringLiteral("127.0.160.2");
  });
  ASSERT_EQ(plan.vlansByAddress.size(), 2U);
  EXPECT_EQ(plan.vlansByAddress[0].second, (QList<int>{10}));
  EXPECT_EQ(plan.vlansByAddress[1].second, (QList<int>{30, 40}));
  ASSERT_EQ(plan.memberships.size(), 3U);
  EXPECT_EQ(plan.memberships[1].port, 2);
  EXPECT_EQ(plan.memberships[1].vlan, 30);
  EXPECT_EQ(fixQueuedMessage(3), "Queued fixes for 3 input ports.");
}

}  // namespace
}  // namespace port_table_model_test
}  // namespace brelo::multi_switch
