#include <memory>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace inspect_tools_test {

namespace inspect_tools_test {

using InspectTools = Kx7ToolsTest;

const QString kInspect = QStringLiteral("kx7_inspect_components");

Json comp(const char* id, const char* type, Json extra = Json::object()) {
  static int slot = 0;
  Json c = {{"id", id}, {"type", type}, {"x", 40 + 220 * (slot % 8)}, {"y", 40 + 120 * (slot / 8)},
            {"width", 200}, {"height", 60}};
  ++slot;
  for (auto it = extra.begin(); it != extra.end(); ++it) c[it.key()] = it.value();
  return c;
}

Json inspectLayout() {
  Json layout = kx7TestLayout(Json::array({
      comp("dd-num", "dropdown", {{"options", {"1", "2", "3"}}, {"displayLabels", {"One", "Two"}}, {"variableId", "v-num"}}),
      comp("dd-str", "dropdown", {{"options", {"1", "2"}}, {"displayLabels", {"One", "Two"}}, {"variableId", "v-str"}}),
      comp("dd-words", "dropdown", {{"options", {"Low", "High"}}, {"variableId", "v-words"}}),
      comp("dd-dup", "dropdown", {{"options", {"a", "a"}}}),
      comp("dd-grouped", "dropdown", {{"options", {"q"}}}),
      comp("b0", "button", {{"text", "Zero"}, {"selectionValue", "0"}, {"textColor", 4294967295LL}}),
      comp("b1", "button", {{"text", "One"}, {"variableId", "v-cell"}}),
      comp("b2", "button", {{"text", "Two"}}),
      comp("b-miss", "button", {{"text", "Lost"}, {"variableId", "v-none"}}),
      comp("tb", "toggleButton"),
      comp("tg", "toggleGroup"),
      comp("txt", "text", {{"text", "A heading far too long for the small box it sits in"}, {"width", 60}, {"height", 20},
                           {"color", 4294967295LL}}),
      comp("ph", "placeholder"),
  }));
  layout["pages"].push_back(Json{{"id", "p2"}, {"name", "Second"}, {"canvasWidth", 1920}, {"canvasHeight", 1080},
                                 {"components", Json::array({comp("txt2", "text", {{"text", "Another heading too long to fit"},
                                                                                  {"width", 40}, {"height", 20}})})}});
  layout["variables"] = Json::array({
      Json{{"id", "v-num"}, {"name", "v-num"}, {"type", "number"}, {"value", 3.0}},
      Json{{"id", "v-str"}, {"name", "v-str"}, {"type", "string"}, {"value", 1.0}},
      Json{{"id", "v-words"}, {"name", "v-words"}, {"type", "number"}, {"value", "Low"}},
      Json{{"id", "v-sel"}, {"name", "v-sel"}, {"type", "number"}, {"value", 2}},
      Json{{"id", "v-cell"}, {"name", "v-cell"}, {"type", "string"}, {"value", "x"}},
  });
  layout["buttonGroups"] = Json::array({
      Json{{"id", "g-dd"}, {"name", "Dd"}, {"componentIds", {"dd-grouped"}}, {"childType", "dropdown"},
           {"commandTemplate", ""}, {"optionsList", {"x", "y"}}},
      Json{{"id", "g-btn"}, {"name", "Buttons"}, {"componentIds", {"b0", "b1", "b2"}}, {"childType", "button"},
           {"commandTemplate", ""}, {"sharedVariableId", "v-sel"}},
      Json{{"id", "g-late"}, {"name", "Late"}, {"componentIds", {"dd-grouped"}}, {"childType", "dropdown"},
           {"commandTemplate", ""}, {"optionsList", {"late"}}},
  });
  return layout;
}

const Json* summaryOf(const Json& answer, const std::string& id) {
  for (const Json& s : answer["components"])
    if (s["componentId"] == id) return &s;
  return nullptr;
}

std::vector<std::string> idsOf(const Json& list, const char* key) {
  std::vector<std::string> out;
  for (const Json& e : list) out.push_back(e.value(key, std::string()));
  return out;
}

TEST_F(InspectTools, DropdownSummaries) {
  putLayout(7, inspectLayout());
  const Kx7Call c = call(kInspect, {{"device_id", "7"}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  const Json* num = summaryOf(c.value, "dd-num");
  ASSERT_NE(num, nullptr);
  std::vector<std::string> keys;
  for (auto it = num->begin(); it != num->end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"componentId", "pageId", "type", "groupId", "options", "displayLabels",
                                            "variableId", "variableType", "variableValue", "liveValue", "live",
                                            "matchedOption", "matchedOptionIndex", "matchedDisplayLabel",
                                            "missingDisplayLabels", "variableOptionMismatch", "duplicateOptions"}));
  // A number variable holding 3.0 picks "3"; the labels stop short of it.
  EXPECT_EQ((*num)["matchedOption"], "3");
  EXPECT_EQ((*num)["matchedOptionIndex"], 2);
  EXPECT_TRUE((*num)["matchedDisplayLabel"].is_null());
  EXPECT_EQ((*num)["missingDisplayLabels"], true);
  EXPECT_EQ((*num)["variableOptionMismatch"], false);
  EXPECT_EQ((*num)["live"], false);

  // A string variable holding 1.0 reads "1.0", which is no option.
  const Json* str = summaryOf(c.value, "dd-str");
  ASSERT_NE(str, nullptr);
  EXPECT_TRUE((*str)["matchedOption"].is_null());
  EXPECT_EQ((*str)["variableOptionMismatch"], true);
  EXPECT_EQ((*str)["missingDisplayLabels"], false);

  // Number variable, word options: a mismatch even where the value matches.
  const Json* words = summaryOf(c.value, "dd-words");
  ASSERT_NE(words, nullptr);
  EXPECT_EQ((*words)["matchedOption"], "Low");
  EXPECT_EQ((*words)["variableOptionMismatch"], true);
  EXPECT_TRUE((*words)["displayLabels"].is_null());
  EXPECT_EQ((*words)["missingDisplayLabels"], true);

  const Json* dup = summaryOf(c.value, "dd-dup");
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ((*dup)["duplicateOptions"], true);
  EXPECT_TRUE((*dup)["variableId"].is_null());
  EXPECT_EQ((*dup)["variableOptionMismatch"], false);

  // The first group listing the component gives its options.
  const Json* grouped = summaryOf(c.value, "dd-grouped");
  ASSERT_NE(grouped, nullptr);
  EXPECT_EQ((*grouped)["groupId"], "g-dd");
  EXPECT_EQ((*grouped)["options"], Json({"x", "y"}));
}

TEST_F(InspectTools, ReactiveSummaries) {
  putLayout(7, inspectLayout());
  const Kx7Call c = call(kInspect, {{"device_id", "7"}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();

  // A grouped button without a selection value takes its place in the group.
  const Json* b2 = summaryOf(c.value, "b2");
  ASSERT_NE(b2, nullptr);
  EXPECT_EQ((*b2)["selectionValue"], "2");
  EXPECT_EQ((*b2)["effectiveVariableId"], "v-sel");
  EXPECT_EQ((*b2)["variableShowSelected"], true);
  EXPECT_EQ((*b2)["selected"], true);
  EXPECT_EQ((*b2)["displayLabel"], "Two");
  EXPECT_EQ((*b2)["orphanCellVariable"], false);

  const Json* b0 = summaryOf(c.value, "b0");
  ASSERT_NE(b0, nullptr);
  EXPECT_EQ((*b0)["selected"], false);
  EXPECT_EQ((*b0)["textColor"], 4294967295LL);

  // A cell variable beside the shared one is an orphan; the shared one wins.
  const Json* b1 = summaryOf(c.value, "b1");
  ASSERT_NE(b1, nullptr);
  EXPECT_EQ((*b1)["orphanCellVariable"], true);
  EXPECT_EQ((*b1)["cellVariableId"], "v-cell");
  EXPECT_EQ((*b1)["effectiveVariableId"], "v-sel");
  EXPECT_EQ((*b1)["variableType"], "number");

  const Json* miss = summaryOf(c.value, "b-miss");
  ASSERT_NE(miss, nullptr);
  EXPECT_EQ((*miss)["missingVariable"], true);
  EXPECT_TRUE((*miss)["groupId"].is_null());
  EXPECT_TRUE((*miss)["sharedVariableId"].is_null());

  const Json* tb = summaryOf(c.value, "tb");
  ASSERT_NE(tb, nullptr);
  EXPECT_EQ((*tb)["stateLabels"], Json({"A", "B", "C"}));
  EXPECT_EQ((*tb)["hint"], "toggleButton label comes from stateLabels[activeIndex], not text");
  EXPECT_FALSE(tb->contains("labels"));
  const Json* tg = summaryOf(c.value, "tg");
  ASSERT_NE(tg, nullptr);
  EXPECT_EQ((*tg)["labels"], Json({"1", "2", "3"}));
  EXPECT_EQ((*tg)["hint"], "toggleGroup segment titles come from labels[], not stateLabels");
  EXPECT_EQ((*tg)["missingVariable"], false);
}

TEST_F(InspectTools, ScopesAndBrokenControls) {
  putLayout(7, inspectLayout());
  // Unscoped: bindable controls only, placeholders as broken controls.
  const Kx7Call all = call(kInspect, {{"device_id", "7"}, {"page_id", "p1"}});
  ASSERT_FALSE(all.isError || all.rpcError) << all.text.toStdString();
  EXPECT_EQ(idsOf(all.value["components"], "componentId"),
            (std::vector<std::string>{"dd-num", "dd-str", "dd-words", "dd-dup", "dd-grouped", "b0", "b1", "b2",
                                      "b-miss", "tb", "tg"}));
  EXPECT_EQ(all.value["count"], 11);
  EXPECT_EQ(all.value["brokenControlCount"], 1);
  EXPECT_EQ(all.value["hasBrokenControls"], true);
  EXPECT_EQ(all.value["brokenControls"][0]["component_id"], "ph");
  // Clip risks of this page only.
  EXPECT_EQ(idsOf(all.value["clipRisks"], "componentId"), (std::vector<std::string>{"txt"}));
  EXPECT_EQ(all.value["clipRiskCount"], 1);
  std::vector<std::string> keys;
  for (auto it = all.value.begin(); it != all.value.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"device_id", "count", "components", "brokenControlCount", "brokenControls",
                                            "hasBrokenControls", "clipRiskCount", "clipRisks", "hasClipRisks"}));

  // Scoped by ids: other kinds get a generic summary.
  const Kx7Call scoped = call(kInspect, {{"device_id", "7"}, {"component_ids", {"txt", "ph", "txt"}}});
  ASSERT_FALSE(scoped.isError || scoped.rpcError) << scoped.text.toStdString();
  ASSERT_EQ(scoped.value["count"], 1);
  const Json& text = scoped.value["components"][0];
  EXPECT_EQ(text["componentId"], "txt");
  EXPECT_EQ(text["type"], "text");
  EXPECT_EQ(text["color"], 4294967295LL);
  EXPECT_EQ(scoped.value["brokenControlCount"], 1);
  EXPECT_EQ(idsOf(scoped.value["clipRisks"], "componentId"), (std::vector<std::string>{"txt"}));

  // Scoped by group, and both filters at once.
  const Kx7Call group = call(kInspect, {{"device_id", "7"}, {"group_id", "g-btn"}});
  ASSERT_FALSE(group.isError || group.rpcError) << group.text.toStdString();
  EXPECT_EQ(idsOf(group.value["components"], "componentId"), (std::vector<std::string>{"b0", "b1", "b2"}));
  const Kx7Call both = call(kInspect, {{"device_id", "7"}, {"group_id", "g-btn"}, {"component_ids", {"b1", "tb"}}});
  ASSERT_FALSE(both.isError || both.rpcError) << both.text.toStdString();
  EXPECT_EQ(idsOf(both.value["components"], "componentId"), (std::vector<std::string>{"b1"}));

  // An empty id list inspects nothing and runs no review.
  const Kx7Call none = call(kInspect, {{"device_id", "7"}, {"component_ids", Json::array()}});
  ASSERT_FALSE(none.isError || none.rpcError) << none.text.toStdString();
  EXPECT_EQ(none.value["count"], 0);
  EXPECT_EQ(none.value["brokenControlCount"], 0);
  EXPECT_EQ(none.value["clipRiskCount"], 0);
  EXPECT_EQ(none.value["hasClipRisks"], false);

  // An empty group id or a null id list is no scope; an unknown page is an empty answer.
  const Kx7Call emptyGroup = call(kInspect, {{"device_id", "7"}, {"group_id", ""}, {"page_id", "p1"}});
  EXPECT_EQ(emptyGroup.value["count"], 11);
  const Kx7Call nullIds = call(kInspect, {{"device_id", "7"}, {"component_ids", nullptr}, {"page_id", "p1"}});
  ASSERT_FALSE(nullIds.isError || nullIds.rpcError) << nullIds.text.toStdString();
  EXPECT_EQ(nullIds.value["count"], 11);
  EXPECT_EQ(nullIds.value["clipRiskCount"], 1);
  const Kx7Call noPage = call(kInspect, {{"device_id", "7"}, {"page_id", "nope"}});
  ASSERT_FALSE(noPage.isError || noPage.rpcError) << noPage.text.toStdString();
  EXPECT_EQ(noPage.value["count"], 0);
  EXPECT_EQ(noPage.value["brokenControlCount"], 0);
}

// A scoped call answers every other kind with the keys of its type, in order.
TEST_F(InspectTools, GenericSummaryKeysByType) {
  struct Case {
    Json component;
    std::vector<std::string> typeKeys;  // after "height" (and "displayLabel" when there is one)
    std::string hint;
  } cases[] = {
      {comp("g-text", "text", {{"text", "Hi"}, {"alignment", "left"}, {"color", nullptr}, {"fontSize", 14}}),
       {"alignment", "fontSize"}, ""},
      {comp("g-menu", "popupMenu", {{"label", "Menu"}, {"textColor", 4278190080LL}, {"items", Json::array()}}),
       {"textColor", "hint"}, "popupMenu title comes from label (not text)"},
      {comp("g-slider", "slider", {{"label", "Vol"}, {"valueColor", 4294967295LL}, {"variableId", "v-num"}}),
       {"variableId", "label", "valueColor"}, ""},
      {comp("g-image", "image", {{"imagePath", "a.png"}, {"fit", "contain"}}), {"imagePath", "imageSource", "fit"}, ""},
      {comp("g-rtsp", "rtsp", {{"streamUrlByValue", Json::object()}}), {"streamUrlByValue", "hint"},
       "rtsp streams use streamUrlByValue (not url/streamUrl top-level)"},
      {comp("g-jump", "pageJumpButton", {{"text", "Go"}, {"targetPageId", "p2"}, {"macroId", nullptr}}),
       {"targetPageId"}, ""},
  };
  Json components = Json::array();
  for (const Case& c : cases) components.push_back(c.component);
  Json layout = inspectLayout();
  layout["pages"][0]["components"] = components;
  putLayout(7, layout);
  Json ids = Json::array();
  for (const Case& c : cases) ids.push_back(c.component["id"]);
  const Kx7Call r = call(kInspect, {{"device_id", "7"}, {"component_ids", ids}});
  ASSERT_FALSE(r.isError || r.rpcError) << r.text.toStdString();
  ASSERT_EQ(r.value["components"].size(), std::size(cases)) << r.value.dump();
  for (const Case& c : cases) {
    const std::string id = c.component["id"];
    const Json* s = summaryOf(r.value, id);
    ASSERT_NE(s, nullptr) << id;
    std::vector<std::string> keys;
    for (auto it = s->begin(); it != s->end(); ++it) keys.push_back(it.key());
    std::vector<std::string> want = {"componentId", "pageId", "type", "groupId", "x", "y", "width", "height"};
    if (s->contains("displayLabel")) want.push_back("displayLabel");
    want.insert(want.end(), c.typeKeys.begin(), c.typeKeys.end());
    EXPECT_EQ(keys, want) << s->dump();
    EXPECT_EQ((*s)["type"], c.component["type"]) << id;
    if (!c.hint.empty()) {
      EXPECT_EQ((*s)["hint"], c.hint) << id;
    }
  }
}

TEST_F(InspectTools, LiveValuesOnlyFromThisDevicesOpenPage) {
  putLayout(7, inspectLayout());
  auto store = std::make_shared<kx7::VariableManager>();
  store->registerVariable(std::make_shared<kx7::LayoutVariable>(QStringLiteral("v-sel"), QStringLiteral("v-sel"),
                                                                kx7::VariableType::number, std::make_shared<Json>(1)));
  {
    // Another device's page is open: its store says nothing about device 7.
    const auto other = kx7::CommandExecutor::registerPage({.liveVariables = store, .activeLayoutDeviceId = 8});
    const Kx7Call c = call(kInspect, {{"device_id", "7"}, {"group_id", "g-btn"}});
    ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
    EXPECT_TRUE((*summaryOf(c.value, "b1"))["liveValue"].is_null());
    EXPECT_EQ((*summaryOf(c.value, "b2"))["selected"], true);
  }
  const auto open = kx7::CommandExecutor::registerPage({.liveVariables = store, .activeLayoutDeviceId = 7});
  const Kx7Call c = call(kInspect, {{"device_id", "7"}, {"group_id", "g-btn"}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  const Json* b1 = summaryOf(c.value, "b1");
  ASSERT_NE(b1, nullptr);
  EXPECT_EQ((*b1)["liveValue"], 1);
  EXPECT_EQ((*b1)["live"], true);
  // The live value decides the selection; the stored one (2) does not.
  EXPECT_EQ((*b1)["selected"], true);
  EXPECT_EQ((*summaryOf(c.value, "b2"))["selected"], false);
}

TEST_F(InspectTools, BadArguments) {
  putLayout(7, inspectLayout());
  struct Case {
    Json args;
    std::string message;
  } cases[] = {
      {{{"device_id", "7"}, {"component_ids", {"b1", 2}}}, "inspect_components: component_ids must be a string array"},
      {{{"device_id", "7"}, {"component_ids", "b1"}}, "inspect_components: component_ids must be a string array"},
      {{{"device_id", "7"}, {"group_id", "g-none"}}, "inspect_components: group \"g-none\" not found"},
      {{{"device_id", 7.5}}, "Missing or invalid required parameter: device_id"},
      {{{"device_id", "99"}}, "Unknown device: 99"},
      {{{"device_id", "x7"}}, "device_id must be numeric (got: x7)"},
  };
  for (const Case& c : cases) {
    const Kx7Call r = call(kInspect, c.args);
    ASSERT_TRUE(r.isError) << c.args.dump() << " -> " << r.text.toStdString();
    EXPECT_EQ(r.text.toStdString().rfind(c.message, 0), 0u) << r.text.toStdString();
  }
  // A page or group id of another kind is refused naming it.
  const Kx7Call wrong = call(kInspect, {{"device_id", "7"}, {"page_id", 3}});
  EXPECT_FALSE(wrong.rpcError) << wrong.text.toStdString();
  EXPECT_EQ(wrong.value, Json({{"error", "inspect_components: \"page_id\" must be a string (got: integer)"},
                               {"code", "bad_args"}}));
  const Kx7Call wrongGroup = call(kInspect, {{"device_id", "7"}, {"group_id", Json::array()}});
  EXPECT_EQ(wrongGroup.value, Json({{"error", "inspect_components: \"group_id\" must be a string (got: array)"},
                                    {"code", "bad_args"}}));
}

}  // namespace inspect_tools_test
}  // namespace inspect_tools_test
}  // namespace brelo::test
