#include "feature/mcp/domains/kx7/helpers_groups.h"

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/tool_exception.h"

namespace brelo::mcp {
namespace group_utils_test {

// Named, not anonymous: the unity build joins these files.
namespace group_utils_test {

const QString kTool = QStringLiteral("seed_dropdown_selection");

Json dropdownLayout() {
  return Json::parse(R"({
    "pages": [{"id": "p1", "components": [
      {"id": "d1", "type": "dropdown", "variableId": "v1", "options": ["1.0", "2.0"]},
      {"id": "d2", "type": "dropdown", "variableId": "shared", "options": ["a", "b", "c"]},
      {"id": "d3", "type": "dropdown", "variableId": "shared", "options": ["a", "b", "c"]},
      {"id": "d4", "type": "dropdownWithLabel", "options": ["x", "y"]},
      {"id": "b1", "type": "button", "text": "Go"}
    ]}],
    "variables": [{"id": "v1", "name": "Level", "type": "number", "value": 1, "extra": true}],
    "buttonGroups": [
      {"id": "g1", "componentIds": ["d2", "d3"]},
      {"id": "g0", "componentIds": []}
    ]
  })");
}

SeedDropdownSelection byComponents(QStringList ids, std::optional<QString> option = std::nullopt) {
  SeedDropdownSelection s;
  s.componentIds = std::move(ids);
  s.option = std::move(option);
  return s;
}

SeedDropdownSelection byVariables(QStringList ids, std::optional<QString> option = std::nullopt) {
  SeedDropdownSelection s;
  s.variableIds = std::move(ids);
  s.option = std::move(option);
  return s;
}

QString seedFailure(Json layout, std::optional<QString> group, std::optional<qint64> index,
                    const SeedDropdownSelection& named) {
  try {
    _seedDropdownSelectionOnLayout(layout, group, index, kTool, named);
  } catch (const McpToolException& e) {
    return e.error;
  }
  return QStringLiteral("(no failure)");
}

TEST(McpDropdownSeed, NumericOptionIsStoredAsTheOptionTextWithTypeString) {
  Json layout = dropdownLayout();
  const Json seeded = _seedDropdownSelectionOnLayout(layout, std::nullopt, std::nullopt, kTool,
                                                     byComponents({"d1"}, QStringLiteral("2")));
  const Json expected = Json::parse(R"([{"variableId": "v1", "option": "2.0", "type": "string", "value": "2.0",
    "componentId": "d1", "variable": {"id": "v1", "name": "Level", "type": "string", "value": "2.0", "extra": true,
    "pageId": "p1", "componentId": "d1"}}])");
  EXPECT_EQ(seeded, expected);
  EXPECT_EQ(layout["variables"][0], expected[0]["variable"]);
}

TEST(McpDropdownSeed, IndexChoosesTheOptionAndDefaultsToTheFirst) {
  Json layout = dropdownLayout();
  Json seeded = _seedDropdownSelectionOnLayout(layout, std::nullopt, std::nullopt, kTool, byComponents({"d2"}));
  EXPECT_EQ(seeded[0]["option"], "a");
  seeded = _seedDropdownSelectionOnLayout(layout, std::nullopt, 2, kTool, byComponents({"d2"}));
  EXPECT_EQ(seeded[0]["option"], "c");
}

TEST(McpDropdownSeed, RefusalsCarryTheToolName) {
  struct Case {
    std::optional<QString> group;
    std::optional<qint64> index;
    SeedDropdownSelection named;
    const char* message;
  };
  const Case cases[] = {
      {std::nullopt, 3, byComponents({"d2"}), "seed_dropdown_selection: option_index 3 out of range 0..2"},
      {std::nullopt, -1, byComponents({"d2"}), "seed_dropdown_selection: option_index -1 out of range 0..2"},
      {std::nullopt, 0, byComponents({"d2"}, QStringLiteral("a")),
       "seed_dropdown_selection: pass only one of \"option\" or \"option_index\""},
      {std::nullopt, std::nullopt, byComponents({"d2"}, QStringLiteral("z")),
       "seed_dropdown_selection: option \"z\" is not in options [a, b, c]"},
      {QStringLiteral("nope"), std::nullopt, {}, "seed_dropdown_selection: group \"nope\" not found"},
      {QStringLiteral("g0"), std::nullopt, {}, "seed_dropdown_selection: group \"g0\" has no components"},
      {std::nullopt, std::nullopt, byComponents({"zz"}), "seed_dropdown_selection: component \"zz\" not found"},
      {std::nullopt, std::nullopt, byComponents({"b1"}),
       "seed_dropdown_selection: component \"b1\" is button, not a dropdown"},
      {std::nullopt, std::nullopt, byVariables({"ghost"}),
       "seed_dropdown_selection: no dropdown options found for variable \"ghost\""},
      {std::nullopt, std::nullopt, {}, "seed_dropdown_selection: provide group_id, component_ids, or variable_ids"},
  };
  for (const Case& c : cases) EXPECT_EQ(seedFailure(dropdownLayout(), c.group, c.index, c.named), c.message);
}

TEST(McpDropdownSeed, AGroupSharingOneVariableWritesItOnce) {
  Json layout = dropdownLayout();
  const Json seeded =
      _seedDropdownSelectionOnLayout(layout, QStringLiteral("g1"), 1, kTool, {});
  ASSERT_EQ(seeded.size(), 1u);
  EXPECT_EQ(seeded[0]["componentId"], "d2");
  EXPECT_EQ(seeded[0]["value"], "b");
  EXPECT_EQ(layout["variables"].size(), 2u);
  EXPECT_EQ(layout["variables"][1], Json::parse(R"({"id": "shared", "name": "shared", "type": "string",
    "value": "b", "pageId": "p1", "componentId": "d2"})"));
}

TEST(McpDropdownSeed, ADropdownWithoutVariableGetsOneNamedAfterIt) {
  Json layout = dropdownLayout();
  const Json seeded = _seedDropdownSelectionOnLayout(layout, std::nullopt, 1, kTool, byComponents({"d4"}));
  EXPECT_EQ(layout["pages"][0]["components"][3]["variableId"], "d4");
  EXPECT_EQ(layout["variables"].back(), Json::parse(R"({"id": "d4", "name": "DropdownWithLabel d4",
    "type": "string", "value": "y", "pageId": "p1", "componentId": "d4"})"));
  EXPECT_EQ(seeded[0]["variableId"], "d4");
}

TEST(McpDropdownSeed, VariableTargetsTakeOptionsFromTheBoundDropdown) {
  Json layout = dropdownLayout();
  const Json seeded = _seedDropdownSelectionOnLayout(layout, std::nullopt, std::nullopt, kTool,
                                                     byVariables({"shared"}, QStringLiteral("c")));
  EXPECT_EQ(seeded[0]["componentId"], "d2");
  EXPECT_EQ(seeded[0]["option"], "c");
}

TEST(McpVariableBinding, MissingVariableIsCreatedUnderTheBoundId) {
  Json layout = Json::parse(R"({"variables": "not a list"})");
  Json component = Json::parse(R"({"id": "s1", "type": "slider", "variableId": "vol"})");
  EXPECT_EQ(_ensureVariableForComponent(component, "p1", layout), QStringLiteral("vol"));
  EXPECT_EQ(component["variableId"], "vol");
  EXPECT_EQ(layout["variables"], Json::parse(R"([{"id": "vol", "name": "Slider s1", "type": "number", "value": 0,
    "pageId": "p1", "componentId": "s1"}])"));
  // Bound and present: nothing changes.
  const Json before = layout;
  EXPECT_EQ(_ensureVariableForComponent(component, "p1", layout), QStringLiteral("vol"));
  EXPECT_EQ(layout, before);
}

TEST(McpVariableBinding, TypeAndSeedFollowTheComponent) {
  struct Case {
    const char* component;
    QStringList seeds;
    std::optional<QString> wire;
    const char* variable;
  };
  const Case cases[] = {
      {R"({"id": "t1", "type": "text"})", {}, std::nullopt,
       R"({"id": "t1", "name": "Text t1", "type": "string", "value": "", "pageId": "p", "componentId": "t1"})"},
      {R"({"id": "x", "type": "toggleButton"})", {}, std::nullopt,
       R"({"id": "x", "name": "ToggleButton x", "type": "string", "value": "", "pageId": "p", "componentId": "x"})"},
      {R"({"id": "r", "type": "radioGroup"})", {"1", " 2.5 "}, QStringLiteral(" 2.5 "),
       R"({"id": "r", "name": "RadioGroup r", "type": "number", "value": 2.5, "pageId": "p", "componentId": "r"})"},
      {R"({"id": "d", "type": "dropdown"})", {"7", "8"}, std::nullopt,
       R"({"id": "d", "name": "Dropdown d", "type": "number", "value": 7, "pageId": "p", "componentId": "d"})"},
  };
  for (const Case& c : cases) {
    Json layout = Json::object();
    Json component = Json::parse(c.component);
    _ensureVariableForComponent(component, "p", layout, c.wire, c.seeds);
    EXPECT_EQ(layout["variables"][0], Json::parse(c.variable)) << c.component;
  }
  Json layout = Json::object();
  Json image = Json::parse(R"({"id": "i", "type": "image"})");
  EXPECT_EQ(_ensureVariableForComponent(image, "p", layout), std::nullopt);
  EXPECT_FALSE(layout.contains("variables"));
}

QString groupFieldsFailure(const char* fields) {
  Json f = Json::parse(fields);
  try {
    _validateGroupFields(f, "add_group");
  } catch (const McpToolException& e) {
    return e.error;
  }
  return QStringLiteral("(no failure)");
}

TEST(McpGroupFields, NormalisesAcceptedFields) {
  Json f = Json::parse(R"({"gridColumns": 4.0, "indexMappings": [
    {"placeholderName": "in", "indexName": "row"},
    {"placeholderName": "out", "indexName": "col", "indexValue": 2.0, "operationType": " OFFSET ", "offset": 1},
    {"placeholderName": "src", "indexName": "i", "operationType": "listlookup"},
    {"placeholderName": "d", "indexName": "j", "offset": null}]})");
  _validateGroupFields(f, "add_group");
  EXPECT_EQ(f, Json::parse(R"({"gridColumns": 4, "indexMappings": [
    {"placeholderName": "in", "indexName": "row", "indexValue": 0, "operationType": "direct"},
    {"placeholderName": "out", "indexName": "col", "indexValue": 2, "operationType": "offset", "offset": 1},
    {"placeholderName": "src", "indexName": "i", "operationType": "listLookup", "indexValue": 0},
    {"placeholderName": "d", "indexName": "j", "offset": null, "indexValue": 0, "operationType": "direct"}]})"));
  EXPECT_TRUE(f["gridColumns"].is_number_integer());
}

TEST(McpGroupFields, RefusesBadShapes) {
  struct Case {
    const char* fields;
    const char* message;
  };
  const Case cases[] = {
      {R"({"componentIds": ["a", 1]})", "add_group: \"componentIds\" must be a list of strings"},
      {R"({"componentIds": "a"})", "add_group: \"componentIds\" must be a list of strings"},
      {R"({"gridColumns": 4.5})", "add_group: \"gridColumns\" must be an integer or null (got: 4.5)"},
      {R"({"gridColumns": "4"})", "add_group: \"gridColumns\" must be an integer or null (got: 4)"},
      {R"({"gridColumns": true})", "add_group: \"gridColumns\" must be an integer or null (got: true)"},
      {R"({"gridColumns": 0})", "add_group: \"gridColumns\" must be > 0 (got: 0)"},
      {R"({"gridColumns": -2.0})", "add_group: \"gridColumns\" must be > 0 (got: -2.0)"},
      // No more columns than the largest group the editor builds (2^31 once went in).
      {R"({"gridColumns": 2147483648})", "add_group: \"gridColumns\" is out of range (got: 2147483648)"},
      {R"({"indexMappings": {}})", "add_group: \"indexMappings\" must be a list of objects"},
      {R"({"indexMappings": [1]})", "add_group: \"indexMappings\" must be a list of objects"},
      {R"({"indexMappings": [{"indexName": "i"}]})",
       "add_group: indexMapping #0 needs a non-empty \"placeholderName\" (the {{token}} in commandTemplate that this "
       "index feeds)"},
      {R"({"indexMappings": [{"placeholderName": "p", "indexName": "i"}, {"placeholderName": "q"}]})",
       "add_group: indexMapping #1 needs a non-empty \"indexName\" (got: null)"},
      {R"({"indexMappings": [{"placeholderName": "p", "indexName": 3}]})",
       "add_group: indexMapping #0 needs a non-empty \"indexName\" (got: 3)"},
      {R"({"indexMappings": [{"placeholderName": "p", "indexName": "i", "indexValue": 1.5}]})",
       "add_group: indexMapping \"i\" needs an integer \"indexValue\" (got: 1.5)"},
      {R"({"indexMappings": [{"placeholderName": "p", "indexName": "i", "offset": 1}]})",
       "add_group: indexMapping \"i\" has operationType:\"direct\" but also sets offset (1) — offset is ignored for "
       "direct. Use operationType:\"offset\" (or remove offset)."},
      {R"({"indexMappings": [{"placeholderName": "p", "indexName": "i", "operationType": "", "multiplier": 2}]})",
       "add_group: indexMapping \"i\" has operationType:\"direct\" but also sets multiplier — use "
       "operationType:\"multiply\" (or remove multiplier)."},
  };
  for (const Case& c : cases) EXPECT_EQ(groupFieldsFailure(c.fields), QString::fromUtf8(c.message)) << c.fields;
}

TEST(McpGroupFields, DropdownGroupsNeedOptions) {
  struct Case {
    const char* group;
    const char* message;
  };
  const Case cases[] = {
      {R"({"childType": "button"})", nullptr},
      {R"({"childType": "dropdown", "optionsList": ["a"], "optionsDisplayLabels": null})", nullptr},
      {R"({"childType": "dropdown", "optionsList": []})",
       "g: dropdown / dropdownWithLabel groups require a non-empty \"optionsList\" (wire/command values). Prefer "
       "\"optionsDisplayLabels\" of the same length for friendly UI text."},
      {R"({"childType": "dropdownWithLabel", "optionsList": ["a", "b"], "optionsDisplayLabels": ["A"]})",
       "g: \"optionsDisplayLabels\" length (1) must match optionsList (2)"},
      {R"({"childType": "dropdown", "optionsList": ["a"], "optionsDisplayLabels": "A"})",
       "g: \"optionsDisplayLabels\" must be an array parallel to optionsList"},
  };
  for (const Case& c : cases) {
    QString got;
    try {
      _requireDropdownGroupOptions(Json::parse(c.group), "g");
    } catch (const McpToolException& e) {
      got = e.error;
    }
    EXPECT_EQ(got, c.message ? QString::fromUtf8(c.message) : QString()) << c.group;
  }
}

TEST(McpGroupIndexes, ValuesFollowMappingPositions) {
  const Json grid3 = Json::parse(R"({"gridColumns": 3, "indexMappings": [
    {"indexName": "r"}, {"indexName": "c"}, {"indexName": "n"}]})");
  EXPECT_EQ(_computeGroupIndexValuesForJson(grid3, 4),
            Json::parse(R"({"r": 1, "c": 1, "n": 4, "rowIndex": 1, "colIndex": 1, "index": 4})"));
  const Json single = Json::parse(R"({"gridColumns": 3, "indexMappings": [{"indexName": "n"}]})");
  EXPECT_EQ(_computeGroupIndexValuesForJson(single, 4), Json::parse(R"({"n": 4, "index": 4})"));
  const Json baked = Json::parse(R"({"colIndex": 9})");
  EXPECT_EQ(_computeGroupIndexValuesForJson(single, 4, &baked),
            Json::parse(R"({"colIndex": 9, "n": 4, "rowIndex": 0, "index": 4})"));
}

TEST(McpGroupIndexes, BakedValuesKeepNumbersOnly) {
  EXPECT_EQ(_bakedIndexValuesOf(Json::parse(R"({"groupIndexValues": {"a": 2.9, "b": "x", "c": 3}})")),
            Json::parse(R"({"a": 2, "c": 3})"));
  EXPECT_TRUE(_bakedIndexValuesOf(Json::parse(R"({"groupIndexValues": {"b": "x"}})")).is_null());
  EXPECT_TRUE(_bakedIndexValuesOf(Json::parse(R"({"groupIndexValues": [1]})")).is_null());
}

Json twoGroupLayout() {
  return Json::parse(R"({
    "pages": [{"id": "p1", "components": [
      {"id": "a", "type": "button", "groupIndexValues": {"n": 0, "index": 0}},
      {"id": "b", "type": "button", "groupIndexValues": {"n": 1, "index": 1}},
      {"id": "c", "type": "button", "groupIndexValues": {"n": 2, "index": 2}},
      {"id": "d", "type": "button", "groupIndexValues": {"m": 1, "index": 1}}]}],
    "buttonGroups": [
      {"id": "g1", "componentIds": ["a", "b", "c"], "indexMappings": [{"indexName": "n"}]},
      {"id": "g2", "componentIds": ["b", "d"], "indexMappings": [{"indexName": "m"}]},
      {"id": "g3", "componentIds": ["a"]}]
  })");
}

TEST(McpGroupIndexes, RemovingAMemberRebakesEveryGroupThatLostIt) {
  Json layout = twoGroupLayout();
  EXPECT_TRUE(_removeComponentFromAnyGroup(layout, "b"));
  EXPECT_EQ(layout["buttonGroups"][0]["componentIds"], Json::parse(R"(["a", "c"])"));
  EXPECT_EQ(layout["buttonGroups"][1]["componentIds"], Json::parse(R"(["d"])"));
  EXPECT_EQ(layout["buttonGroups"][2]["componentIds"], Json::parse(R"(["a"])"));
  const Json& comps = layout["pages"][0]["components"];
  EXPECT_FALSE(comps[1].contains("groupIndexValues"));
  // g1 is not the last group that shrank, yet c moves up in it too.
  EXPECT_EQ(comps[2]["groupIndexValues"], Json::parse(R"({"n": 1, "index": 1})"));
  EXPECT_EQ(comps[3]["groupIndexValues"], Json::parse(R"({"m": 0, "index": 0})"));

  EXPECT_FALSE(_removeComponentFromAnyGroup(layout, "zz"));
  Json noGroups = Json::parse(R"({"buttonGroups": "x", "pages": []})");
  EXPECT_FALSE(_removeComponentFromAnyGroup(noGroups, "a"));
}

TEST(McpGroupIndexes, RemovingTheMiddleOfOneGroupMovesTheLastUp) {
  Json layout = Json::parse(R"({
    "pages": [{"id": "p1", "components": [{"id": "a"}, {"id": "b", "groupIndexValues": {"index": 1}}, {"id": "c"}]}],
    "buttonGroups": [{"id": "g", "componentIds": ["a", "b", "c"]}]})");
  EXPECT_TRUE(_removeComponentFromAnyGroup(layout, "b"));
  EXPECT_EQ(layout["pages"][0]["components"][2]["groupIndexValues"], Json::parse(R"({"index": 1})"));
  EXPECT_FALSE(layout["pages"][0]["components"][1].contains("groupIndexValues"));
}

TEST(McpGroupMembers, DetailsReportComputedAgainstBakedValues) {
  Json layout = Json::parse(R"({
    "pages": [{"id": "p1", "components": [
      {"id": "a", "type": "dropdown", "groupIndexValues": {"index": 0}, "customValueMappings": {"k": "own"},
       "overrideCommandId": "cmdA", "x": 1, "y": 2, "width": 3, "height": 4},
      {"id": "b", "type": "dropdown", "groupIndexValues": {"index": 1, "extra": 5}}]}],
    "buttonGroups": [{"id": "g", "componentIds": ["a", null, "b", "gone"], "childType": "dropdown",
      "optionsList": ["1", "2"], "optionsDisplayLabels": ["One", "Two"], "sharedCommandId": "cmdS",
      "customValueMappings": {"k": "group", "z": 1}}]})");
  const Json details = _groupMemberDetails(layout, layout["buttonGroups"][0]);
  ASSERT_EQ(details.size(), 3u);
  const Json expectedA = Json::parse(R"({"componentId": "a", "pageId": "p1", "componentType": "dropdown",
    "indexInGroup": 0, "computedIndexValues": {"index": 0}, "bakedIndexValues": {"index": 0},
    "indexValuesMatch": true, "rowIndex": null, "colIndex": null, "linearIndex": 0, "variableId": null,
    "overrideCommandId": "cmdA", "macroId": null, "sharedCommandId": "cmdS", "boundCommandId": "cmdA",
    "groupCustomValueMappings": {"k": "group", "z": 1}, "customValueMappings": {"k": "own"},
    "effectiveCustomValueMappings": {"k": "own", "z": 1}, "options": ["1", "2"], "displayLabels": ["One", "Two"],
    "text": null, "label": null, "x": 1, "y": 2, "width": 3, "height": 4, "style": null})");
  EXPECT_EQ(details[0], expectedA);
  EXPECT_EQ(details[1]["indexInGroup"], 2);
  EXPECT_EQ(details[1]["boundCommandId"], "cmdS");
  EXPECT_FALSE(details[1]["indexValuesMatch"].get<bool>());
  EXPECT_TRUE(details[2]["pageId"].is_null());
  EXPECT_TRUE(details[2]["componentType"].is_null());
  EXPECT_EQ(details[2]["customValueMappings"], Json::object());
}

TEST(McpGroupUtilsBadInput, WrongTypesGiveTheToolTextsOrAnUnexpectedError) {
  Json junk = Json::parse(R"({"pages": 5, "variables": "x", "buttonGroups": {"a": 1}})");
  EXPECT_EQ(seedFailure(junk, std::nullopt, std::nullopt, byComponents({"d1"})),
            "seed_dropdown_selection: component \"d1\" not found");
  EXPECT_EQ(seedFailure(junk, QStringLiteral("g"), std::nullopt, {}), "seed_dropdown_selection: group \"g\" not found");
  EXPECT_TRUE(_groupMemberDetails(junk, Json::parse(R"({"componentIds": 7})")).empty());

  // A member id or index name that is present but not text: an unexpected error, not a tool failure.
  Json layout = twoGroupLayout();
  const Json badMember = Json::parse(R"({"componentIds": [3]})");
  EXPECT_THROW(_rebakeGroupMemberIndexes(layout, badMember), std::exception);
  const Json badName = Json::parse(R"({"indexMappings": [{"indexName": 1}]})");
  EXPECT_THROW(_computeGroupIndexValuesForJson(badName, 0), std::exception);
  Json badPage = Json::parse(R"({"pages": [{"id": 1, "components": [{"id": "d", "type": "dropdown"}]}]})");
  EXPECT_THROW(_seedDropdownSelectionOnLayout(badPage, std::nullopt, 0, kTool, byComponents({"d"})),
               std::exception);
}

}  // namespace group_utils_test
}  // namespace group_utils_test
}  // namespace brelo::mcp
