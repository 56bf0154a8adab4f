// Golden JSON of generated batches: one request per row of the table, the
// cells and the group as the layout stores them.
#include <gtest/gtest.h>

#include <fstream>

#include "common/json.h"
#include "feature/devices/kx7/editor/row_grid_generators.h"
#include "generator_test_support.h"

namespace brelo::kx7 {
namespace row_grid_generators_golden_test {

namespace {

LayoutCommandPtr tcpCommand() {
  auto c = std::make_shared<LayoutCommand>();
  c->id = QStringLiteral("cmd");
  c->name = QStringLiteral("Route");
  c->payloadString = QStringLiteral("ROUTE {{rowIndex}} {{colIndex}}");
  c->target = QStringLiteral("127.0.0.1");
  c->port = 4001;
  c->connectionStrategy = ConnectionStrategy::tcpOneshot;
  return c;
}

LayoutCommandPtr httpAdvancedCommand() {
  auto c = std::make_shared<LayoutCommand>();
  c->id = QStringLiteral("h");
  c->name = QStringLiteral("Preset");
  c->protocol = Protocol::http;
  c->httpMethod = HttpMethod::post;
  c->httpAdvancedRequest = QStringLiteral("POST /preset/{{index}}");
  return c;
}

IndexMappingPtr mapping(const char* placeholder, const char* index, IndexOperationType op = IndexOperationType::direct) {
  return std::make_shared<IndexMapping>(QString::fromLatin1(placeholder), QString::fromLatin1(index), 0, op);
}

struct GoldenCase {
  const char* name;
  std::function<RowGridDialogResult()> request;
  const char* golden;  // {"label","components","group"}
};

Json batchJson(const RowGridGeneration& g) {
  Json out = Json::object();
  out["label"] = g.placementLabel;
  Json cells = Json::array();
  for (const auto& c : g.components) cells.push_back(c->toJson());
  out["components"] = cells;
  out["group"] = g.group->toJson();
  return out;
}

class RowGridGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(RowGridGolden, BatchMatchesGolden) {
  const GoldenCase& c = GetParam();
  const RowGridOutcome out = createRowOrGrid(c.request(), gentest::countingIds());
  ASSERT_FALSE(out.refusal) << out.refusal->toStdString();
  ASSERT_TRUE(out.generated);
  const Json actual = batchJson(*out.generated);
  if (const char* dump = std::getenv("BRELO_DUMP_GOLDEN")) {
    std::ofstream(std::string(dump) + "/" + c.name + ".json") << actual.dump(1) << "\n";
  }
  EXPECT_EQ(actual, Json::parse(c.golden)) << actual.dump(1);
}

RowGridDialogResult buttonGrid2x3() {
  ButtonGridDialogResult g;
  g.rows = 2;
  g.columns = 3;
  g.rowIndexMapping = mapping("rowIndex", "rowIndex");
  g.colIndexMapping = mapping("colIndex", "colIndex");
  g.labelTemplate = QStringLiteral("R{{rowIndex}} C{{colIndex}}");
  g.command = tcpCommand();
  return RowGridDialogResult::fromButtonGrid(g);
}

RowGridDialogResult offsetGridWithLinear() {
  ButtonGridDialogResult g;
  g.rows = 1;
  g.columns = 2;
  g.cellWidth = 80;
  g.cellHeight = 40;
  g.horizontalGap = 5;
  auto row = mapping("r", "rowIndex", IndexOperationType::offset);
  row->offset = 1.0;
  g.rowIndexMapping = row;
  auto col = mapping("c", "colIndex", IndexOperationType::listLookup);
  col->listValues = QStringLiteral("HDMI1|HDMI2");
  g.colIndexMapping = col;
  g.linearIndexMapping = mapping("n", "index");
  g.labelTemplate = QStringLiteral("{{r}}-{{c}}-{{n}}");
  g.command = httpAdvancedCommand();
  return RowGridDialogResult::fromButtonGrid(g);
}

RowGridDialogResult buttonRow2() {
  ButtonRowDialogResult r;
  r.count = 2;
  r.spacing = 12;
  r.indexMapping = mapping("index", "index");
  r.labelTemplate = QStringLiteral("Button {{index}}");
  return RowGridDialogResult::fromButtonRow(r);
}

RowGridDialogResult cycleGrid() {
  ButtonGridDialogResult g;
  g.rows = 1;
  g.columns = 2;
  g.cellControlType = RowGridCellControlType::toggleButton;
  g.rowIndexMapping = mapping("rowIndex", "rowIndex");
  g.colIndexMapping = mapping("colIndex", "colIndex");
  g.stateLabels = {"A", "B", "C"};
  g.stateValues = {"0"};
  g.seedCycleEdges = true;
  g.command = tcpCommand();
  return RowGridDialogResult::fromButtonGrid(g);
}

RowGridDialogResult dropdownRow() {
  DropdownGroupDialogResult d;
  d.count = 2;
  d.optionsList = {"1", "2"};
  d.displayLabels = QStringList{"One", ""};
  d.variable = std::make_shared<LayoutVariable>(QStringLiteral("v"), QStringLiteral("Input"), VariableType::list,
                                                nullptr);
  return RowGridDialogResult::fromDropdownResult(d, false);
}

RowGridDialogResult dropdownButtonGrid() {
  DropdownWithLabelGroupDialogResult d;
  d.rows = 2;
  d.columns = 2;
  d.labelTemplate = QStringLiteral("Input {{index}}");
  d.optionsList = {"a", "b"};
  d.labelIndexStartsAtOne = true;
  return RowGridDialogResult::fromDropdownWithLabelResult(d, true);
}

#include "row_grid_golden_cases.inc"

INSTANTIATE_TEST_SUITE_P(Requests, RowGridGolden,
                         ::testing::Values(GoldenCase{"buttonGrid2x3", buttonGrid2x3, kButtonGrid2x3},
                                           GoldenCase{"offsetGridWithLinear", offsetGridWithLinear,
                                                      kOffsetGridWithLinear},
                                           GoldenCase{"buttonRow2", buttonRow2, kButtonRow2},
                                           GoldenCase{"cycleGrid", cycleGrid, kCycleGrid},
                                           GoldenCase{"dropdownRow", dropdownRow, kDropdownRow},
                                           GoldenCase{"dropdownButtonGrid", dropdownButtonGrid, kDropdownButtonGrid}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace row_grid_generators_golden_test
}  // namespace brelo::kx7
