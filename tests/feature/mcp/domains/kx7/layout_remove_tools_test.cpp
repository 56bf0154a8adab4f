#include <gtest/gtest.h>

#include "data/device_data.h"
#include "feature/mcp/domains/kx7/layout_edit_test_support.h"

namespace brelo::test {
namespace layout_remove_tools_test {

namespace layout_remove_tools_test {

Json button(const char* id, double x, Json extra = Json::object()) {
  Json c{{"id", id}, {"type", "button"}, {"x", x}, {"y", 10}, {"width", 80}, {"height", 40}, {"text", id}};
  c.update(extra);
  return c;
}

// Groups g1 [b1, b2, b3], g2 [b2, b4] and g3 [b5]; variables made for b1, b3
// (also used by a macro step) and b5; cmd_a used by b1 alone, cmd_s by b2
// and b4; "twin" on both pages and "dup" twice on p2.
Json removalLayout() {
  Json layout = kx7TestLayout(Json::array({
      button("b1", 0,
             {{"commandId", "cmd_a"},
              {"overrideCommandId", "cmd_ghost"},
              {"variableId", "var_b1"},
              {"groupIndexValues", {{"index", 0}}}}),
      button("b2", 100, {{"commandId", "cmd_s"}, {"groupIndexValues", {{"index", 1}}}}),
      button("b3", 200, {{"variableId", "var_b3"}, {"groupIndexValues", {{"index", 2}}}}),
      button("b4", 300, {{"commandId", "cmd_s"}, {"groupIndexValues", {{"index", 1}}}}),
      button("b5", 400, {{"variableId", "var_b5"}, {"groupIndexValues", {{"index", 0}}}}),
      button("twin", 500),
  }));
  layout["pages"].push_back(
      Json{{"id", "p2"},
           {"name", "Second"},
           {"canvasWidth", 1280},
           {"canvasHeight", 720},
           {"components", Json::array({button("dup", 0), button("dup", 100), button("twin", 200),
                                       button("edge", 1200, {{"width", 100}, {"height", 50}})})}});
  layout["commands"] = Json::parse(R"([{"id": "cmd_a", "name": "A", "protocol": "http", "type": "custom"},
                                       {"id": "cmd_s", "name": "S", "protocol": "http", "type": "custom"},
                                       {"id": "cmd_m", "name": "M", "protocol": "http", "type": "custom"}])");
  layout["variables"] = Json::parse(R"([
    {"id": "var_b1", "name": "B1", "type": "string", "value": "", "pageId": "p1", "componentId": "b1"},
    {"id": "var_b3", "name": "B3", "type": "string", "value": "", "pageId": "p1", "componentId": "b3"},
    {"id": "var_b5", "name": "B5", "type": "string", "value": "", "pageId": "p1", "componentId": "b5"}])");
  layout["macros"] = Json::parse(R"([{"id": "m1", "name": "Macro",
    "steps": [{"id": "s1", "stepType": "command", "commandId": "cmd_m", "setVariableId": "var_b3"}]}])");
  const Json mapping = Json::parse(R"([{"placeholderName": "index", "indexName": "index", "indexValue": 0,
                                        "operationType": "direct"}])");
  layout["buttonGroups"] = Json::array({Json{{"id", "g1"},
                                             {"name", "One"},
                                             {"componentIds", {"b1", "b2", "b3"}},
                                             {"commandTemplate", ""},
                                             {"indexMappings", mapping}},
                                        Json{{"id", "g2"},
                                             {"name", "Two"},
                                             {"componentIds", {"b2", "b4"}},
                                             {"commandTemplate", ""},
                                             {"indexMappings", mapping}},
                                        Json{{"id", "g3"},
                                             {"name", "Three"},
                                             {"componentIds", {"b5"}},
                                             {"commandTemplate", ""},
                                             {"indexMappings", mapping}}});
  return layout;
}

std::vector<std::string> idsOfList(const Json& list, const char* key = "id") {
  std::vector<std::string> ids;
  for (const Json& e : list) ids.push_back(e.value(key, std::string()));
  return ids;
}

class Kx7LayoutRemoveTools : public Kx7LayoutEditTest {
 protected:
  void SetUp() override {
    Kx7LayoutEditTest::SetUp();
    putLayout(7, removalLayout());
    before = storedLayout();
  }

  Kx7Call remove(const char* component, const char* page = "p1") {
    return call("kx7_remove_component", Json{{"device_id", "7"}, {"page_id", page}, {"component_id", component}});
  }
  Kx7Call batchRemove(Json ids, Json extra = Json::object()) {
    Json args{{"device_id", "7"}, {"component_ids", std::move(ids)}};
    args.update(extra);
    return call("kx7_batch_remove_components", args);
  }
  Kx7Call nudge(Json ids, Json extra) {
    Json args{{"device_id", "7"}, {"component_ids", std::move(ids)}};
    args.update(extra);
    return call("kx7_batch_nudge_components", args);
  }

  Json before;
};

TEST_F(Kx7LayoutRemoveTools, RemovePurgesWhatOnlyTheComponentUsed) {
  const Kx7Call r = remove("b1");
  ASSERT_FALSE(r.isError || r.rpcError) << r.text.toStdString();
  EXPECT_EQ(keysOf(r.value),
            (std::vector<std::string>{"device_id", "page_id", "removed", "leftGroup", "removedVariableIds",
                                      "danglingReferences", "note", "lastModifiedEpochMs"}));
  EXPECT_EQ(r.value["removed"], "b1");
  EXPECT_EQ(r.value["leftGroup"], true);
  EXPECT_EQ(r.value["removedVariableIds"], Json::array({"var_b1"}));
  // cmd_ghost was referenced but never defined, so it is not reported.
  EXPECT_EQ(r.value["danglingReferences"], Json::parse(R"({"commands": ["cmd_a"]})"));

  const Json stored = storedLayout();
  EXPECT_TRUE(componentIn(stored, "b1").is_null());
  EXPECT_EQ(groupIn(stored, "g1")["componentIds"], Json::array({"b2", "b3"}));
  EXPECT_EQ(idsOfList(stored["variables"]), (std::vector<std::string>{"var_b3", "var_b5"}));
  EXPECT_EQ(componentIn(stored, "b3")["groupIndexValues"]["index"], 1);
  EXPECT_EQ(r.value["lastModifiedEpochMs"], stored["lastModifiedEpochMs"]);
  EXPECT_NE(stored["lastModifiedEpochMs"], before["lastModifiedEpochMs"]);
}

TEST_F(Kx7LayoutRemoveTools, EveryGroupThatLosesAMemberIsRebaked) {
  const Kx7Call r = remove("b2");
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(r.value["leftGroup"], true);
  EXPECT_EQ(r.value["danglingReferences"], Json::object());  // b4 still uses cmd_s
  EXPECT_FALSE(r.value.contains("note"));
  const Json stored = storedLayout();
  EXPECT_EQ(groupIn(stored, "g1")["componentIds"], Json::array({"b1", "b3"}));
  EXPECT_EQ(groupIn(stored, "g2")["componentIds"], Json::array({"b4"}));
  EXPECT_EQ(componentIn(stored, "b3")["groupIndexValues"]["index"], 1);
  EXPECT_EQ(componentIn(stored, "b4")["groupIndexValues"]["index"], 0);
}

TEST_F(Kx7LayoutRemoveTools, LastMemberTakesItsGroupAlong) {
  Kx7Call r = remove("b5");
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(r.value["removedEmptyGroupIds"], Json::array({"g3"}));
  EXPECT_EQ(r.value["removedVariableIds"], Json::array({"var_b5"}));
  EXPECT_TRUE(groupIn(storedLayout(), "g3").is_null());

  // A variable a macro step still sets stays, although it was made for b3.
  r = remove("b3");
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(r.value["removedVariableIds"], Json::array());
  EXPECT_FALSE(r.value.contains("removedEmptyGroupIds"));
  EXPECT_EQ(idsOfList(storedLayout()["variables"]), (std::vector<std::string>{"var_b1", "var_b3"}));
}

TEST_F(Kx7LayoutRemoveTools, RemoveRefusals) {
  struct Case {
    const char* name;
    Json args;
    const char* message;
  };
  const Case cases[] = {
      {"no device", Json{{"page_id", "p1"}, {"component_id", "b1"}},
       "Missing or invalid required parameter: device_id"},
      {"page a number", Json{{"device_id", "7"}, {"page_id", 1}, {"component_id", "b1"}},
       "Missing or invalid required parameter: page_id"},
      {"empty component", Json{{"device_id", "7"}, {"page_id", "p1"}, {"component_id", ""}},
       "Missing or invalid required parameter: component_id"},
      {"unknown page", Json{{"device_id", "7"}, {"page_id", "p9"}, {"component_id", "b1"}},
       "Unknown page \"p9\" on device 7"},
      {"on another page", Json{{"device_id", "7"}, {"page_id", "p1"}, {"component_id", "dup"}},
       "Unknown component \"dup\" on page p1"},
      {"unknown device", Json{{"device_id", "70"}, {"page_id", "p1"}, {"component_id", "b1"}}, "Unknown device: 70"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Kx7Call r = call("kx7_remove_component", c.args);
    ASSERT_TRUE(r.isError) << r.rpc.dump();
    EXPECT_EQ(r.text.toStdString(), c.message);
    EXPECT_EQ(storedLayout(), before);
  }
}

TEST_F(Kx7LayoutRemoveTools, BatchPreviewsUnlessDryRunIsFalse) {
  const Json ids = Json::array({"b1", "b5"});
  // A dry run that is no boolean is refused before the tool runs.
  for (const Json& dryRun : {Json(), Json(true)}) {
    SCOPED_TRACE(dryRun.dump());
    const Kx7Call r = batchRemove(ids, dryRun.is_null() ? Json::object() : Json{{"dry_run", dryRun}});
    ASSERT_FALSE(r.isError) << r.text.toStdString();
    EXPECT_EQ(r.value["dry_run"], true);
    EXPECT_EQ(r.value["saved"], false);
    EXPECT_EQ(r.value["next"],
              "Re-run with dry_run:false to persist these removals. Omit dry_run or pass true to preview only.");
    EXPECT_EQ(r.value["lastModifiedEpochMs"], before["lastModifiedEpochMs"]);
    EXPECT_EQ(storedLayout(), before);
  }
  const Kx7Call preview = batchRemove(ids);
  const Kx7Call saved = batchRemove(ids, {{"dry_run", false}});
  ASSERT_FALSE(saved.isError) << saved.text.toStdString();
  EXPECT_EQ(keysOf(saved.value),
            (std::vector<std::string>{"device_id", "dry_run", "saved", "removedCount", "removed", "leftComponentIds",
                                      "removedVariableIds", "removedEmptyGroupIds", "danglingReferences", "note",
                                      "lastModifiedEpochMs"}));
  EXPECT_EQ(saved.value["saved"], true);
  for (const char* key : {"removedCount", "removed", "leftComponentIds", "removedVariableIds", "removedEmptyGroupIds",
                          "danglingReferences", "note"})
    EXPECT_EQ(saved.value[key], preview.value[key]) << key;
  EXPECT_EQ(saved.value["removed"], Json::parse(R"([{"page_id": "p1", "component_id": "b1", "type": "button"},
                                                    {"page_id": "p1", "component_id": "b5", "type": "button"}])"));
  const Json stored = storedLayout();
  EXPECT_EQ(saved.value["lastModifiedEpochMs"], stored["lastModifiedEpochMs"]);
  EXPECT_TRUE(componentIn(stored, "b5").is_null());
  EXPECT_TRUE(groupIn(stored, "g3").is_null());
}

TEST_F(Kx7LayoutRemoveTools, BatchResolvesIds) {
  // A repeated id and an empty text collapse.
  Kx7Call r = batchRemove(Json::array({"b4", "", "b4"}));
  EXPECT_EQ(r.value["removedCount"], 1) << r.text.toStdString();
  // Every same-id component of the page goes.
  r = batchRemove(Json::array({"dup"}));
  EXPECT_EQ(r.value["removedCount"], 2) << r.text.toStdString();
  // Without a filter an id resolves on its first page only.
  r = batchRemove(Json::array({"twin"}));
  EXPECT_EQ(r.value["removed"], Json::parse(R"([{"page_id": "p1", "component_id": "twin", "type": "button"}])"));
  r = batchRemove(Json::array({"twin"}), {{"page_id", "p2"}});
  EXPECT_EQ(r.value["page_id"], "p2");
  EXPECT_EQ(r.value["removed"][0]["page_id"], "p2");

  // 512 ids pass, even all the same; 513 do not.
  r = batchRemove(Json(std::vector<std::string>(512, "b4")));
  EXPECT_EQ(r.value["removedCount"], 1) << r.text.toStdString();
  r = batchRemove(Json(std::vector<std::string>(513, "b4")));
  EXPECT_EQ(r.text, "batch_remove_components: refusing 513 component_ids (max 512)");
  EXPECT_EQ(storedLayout(), before);
}

TEST_F(Kx7LayoutRemoveTools, BatchRefusalsRemoveNothing) {
  struct Case {
    const char* name;
    Json ids;
    Json extra;
    const char* message;
    const char* code;
  };
  const Json ten = Json::array({"b1", "b2", "b3", "b4", "b5", "twin", "nope", "dup", "b1", "b2"});
  const char* kArray = "batch_remove_components: component_ids must be a non-empty string array";
  const Case cases[] = {
      {"page id a number",
       Json::array({"b1"}),
       {{"page_id", 3}},
       "batch_remove_components: page_id must be a string",
       "invalid_page_id"},
      {"ids missing", nullptr, Json::object(), kArray, nullptr},
      {"ids empty", Json::array(), Json::object(), kArray, nullptr},
      {"ids a text", Json("b1"), Json::object(), kArray, nullptr},
      {"id a number", Json::array({"b1", 2}), Json::object(), kArray, nullptr},
      {"only empty ids", Json::array({"", ""}), Json::object(), kArray, nullptr},
      {"unknown filter page",
       Json::array({"b1"}),
       {{"page_id", "p9"}},
       "batch_remove_components: unknown page \"p9\"",
       nullptr},
      {"one missing of ten",
       ten,
       {{"dry_run", false}},
       "batch_remove_components: unknown component_ids: nope",
       "unknown_component_ids"},
      {"elsewhere counts as missing",
       Json::array({"b1", "dup"}),
       {{"page_id", "p1"}, {"dry_run", false}},
       "batch_remove_components: unknown component_ids: dup on page p1",
       "unknown_component_ids"},
      {"stale version", Json::array({"b1"}), {{"dry_run", false}, {"expected_version", 5}}, nullptr, "layout_conflict"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json args{{"device_id", "7"}};
    if (!c.ids.is_null()) args["component_ids"] = c.ids;
    args.update(c.extra);
    const Kx7Call r = call("kx7_batch_remove_components", args);
    ASSERT_TRUE(r.isError) << r.rpc.dump();
    if (c.code) {
      EXPECT_EQ(r.value["code"], c.code) << r.text.toStdString();
      if (c.message) {
        EXPECT_EQ(r.value["error"], c.message);
      }
    } else {
      EXPECT_EQ(r.text.toStdString(), c.message);
    }
    EXPECT_EQ(storedLayout(), before);
  }
  Kx7Call r = batchRemove(Json::array({"b1", "gone"}), {{"page_id", "p1"}});
  EXPECT_EQ(r.value["missingIds"], Json::array({"gone"}));
  EXPECT_EQ(r.value["page_id"], "p1");
}

TEST_F(Kx7LayoutRemoveTools, BatchPreviewChecksTheSurface) {
  for (DeviceItem& d : DeviceData::allDevices()) {
    d.modelid = 99;
    d.kxId = "55";
  }
  Kx7Call r = batchRemove(Json::array({"b1"}));
  EXPECT_EQ(r.value["code"], "non_kx7_surface") << r.text.toStdString();
  r = batchRemove(Json::array({"b1"}), {{"force", true}});
  EXPECT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(storedLayout(), before);
}

TEST_F(Kx7LayoutRemoveTools, NudgeMovesAndClamps) {
  struct Case {
    const char* name;
    const char* id;
    Json args;
    double x;
    double y;
  };
  // "edge" sits at x 1200 (width 100) on the 1280-wide page p2.
  const Case cases[] = {
      {"clamped at the right edge", "edge", {{"dx", 10}, {"clamp", true}}, 1180, 10},
      {"unclamped", "edge", {{"dx", 10}}, 1210, 10},
      {"clamped at the left edge", "b1", {{"dx", -20}, {"clamp", true}}, 0, 10},
      {"clamp text is no clamp", "b1", {{"dx", -20}, {"clamp", "true"}}, -20, 10},
      {"only dy", "b4", {{"dy", 5}}, 300, 15},
      {"null dx", "b4", {{"dx", nullptr}, {"dy", -5}}, 300, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putLayout(7, removalLayout());
    const Kx7Call r = nudge(Json::array({c.id}), c.args);
    ASSERT_FALSE(r.isError || r.rpcError) << r.text.toStdString();
    const Json moved = componentIn(storedLayout(), c.id);
    EXPECT_EQ(moved["x"], c.x);
    EXPECT_EQ(moved["y"], c.y);
    // Written as reals even when whole.
    EXPECT_TRUE(moved["x"].is_number_float() && moved["y"].is_number_float()) << moved.dump();
  }

  // A component without a size is moved but never clamped.
  Json layout = removalLayout();
  layout["pages"][0]["components"][0]["width"] = 0;
  putLayout(7, layout);
  const Kx7Call r = nudge(Json::array({"b1"}), {{"dx", -15}, {"clamp", true}, {"response_format", "detailed"}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(r.value["nudged"][0]["to"]["x"], -15.0);
  EXPECT_EQ(r.value["nudged"][0]["width"], 0.0);
}

TEST_F(Kx7LayoutRemoveTools, NudgeAnswerForms) {
  const Kx7Call concise = nudge(Json::array({"twin", "ghost", "b1"}), {{"dy", 4}, {"dry_run", true}});
  ASSERT_FALSE(concise.isError) << concise.text.toStdString();
  EXPECT_EQ(keysOf(concise.value),
            (std::vector<std::string>{"device_id", "dry_run", "saved", "dx", "dy", "nudgedCount", "nudgedIds",
                                      "missingIds", "next", "response_format", "steer", "lastModifiedEpochMs"}));
  // The id on both pages moves on both.
  EXPECT_EQ(concise.value["nudgedIds"], Json::array({"b1", "twin", "twin"}));
  EXPECT_EQ(concise.value["nudgedCount"], 3);
  EXPECT_EQ(concise.value["missingIds"], Json::array({"ghost"}));
  EXPECT_EQ(concise.value["dx"], 0.0);
  EXPECT_TRUE(concise.value["dx"].is_number_float());
  EXPECT_EQ(concise.value["next"], "Re-run with dry_run:false to persist positions.");
  EXPECT_EQ(storedLayout(), before);

  const Kx7Call detailed =
      nudge(Json::array({"twin"}),
            {{"dx", 2}, {"page_id", "p2"}, {"response_format", " Detailed "}, {"include_overview", true}});
  ASSERT_FALSE(detailed.isError) << detailed.text.toStdString();
  EXPECT_EQ(keysOf(detailed.value),
            (std::vector<std::string>{"device_id", "dry_run", "saved", "dx", "dy", "clamp", "nudgedCount", "nudged",
                                      "overview", "response_format", "lastModifiedEpochMs"}));
  EXPECT_EQ(detailed.value["nudged"], Json::parse(R"([{"page_id": "p2", "component_id": "twin", "from": {"x": 200.0,
    "y": 10.0}, "to": {"x": 202.0, "y": 10.0}, "width": 80.0, "height": 40.0}])"));
  EXPECT_EQ(detailed.value["overview"]["pages"].size(), 1u);
  EXPECT_EQ(detailed.value["overview"]["pages"][0]["pageId"], "p2");
  const Json stored = storedLayout();
  EXPECT_EQ(stored["pages"][1]["components"][2]["x"], 202);
  EXPECT_EQ(componentIn(stored, "twin")["x"], 500);  // the p1 twin stays
  EXPECT_EQ(detailed.value["lastModifiedEpochMs"], stored["lastModifiedEpochMs"]);
}

TEST_F(Kx7LayoutRemoveTools, NudgeRefusals) {
  struct Case {
    const char* name;
    Json ids;
    Json extra;
    const char* message;
    bool internal;  // a page id of another kind
  };
  const Case cases[] = {
      {"ids empty",
       Json::array(),
       {{"dx", 1}},
       "batch_nudge_components: component_ids must be a non-empty string array",
       false},
      {"id a number",
       Json::array({1}),
       {{"dx", 1}},
       "batch_nudge_components: component_ids must be a non-empty string array",
       false},
      {"no delta",
       Json::array({"b1"}),
       {{"dx", 0}},
       "batch_nudge_components: dx and dy are both 0 — nothing to do",
       false},
      {"not found",
       Json::array({"zz"}),
       {{"dx", 1}},
       "batch_nudge_components: none of the component_ids were found",
       false},
      {"not on that page",
       Json::array({"b1"}),
       {{"dx", 1}, {"page_id", "p2"}},
       "batch_nudge_components: none of the component_ids were found on page p2",
       false},
      // Checked before the save: a bad format never fails a call that already wrote.
      {"bad format",
       Json::array({"b1"}),
       {{"dx", 1}, {"response_format", "verbose"}},
       "response_format must be \"concise\" or \"detailed\" (got: verbose)",
       false},
      // An offset is read as every tool reads a number: a text is refused as
      // the client's fault, not taken for an internal failure.
      {"dx a text", Json::array({"b1"}), {{"dx", "5"}},
       R"J({"error":"kx7_batch_nudge_components: \"dx\" must be a number (got: string)","code":"bad_args"})J", false},
      {"page id a number", Json::array({"b1"}), {{"dx", 1}, {"page_id", 2}}, nullptr, true},
      {"stale version", Json::array({"b1"}), {{"dx", 1}, {"expected_version", 12}}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Kx7Call r = nudge(c.ids, c.extra);
    if (c.internal) {
      // A page id of another kind: refused naming it.
      EXPECT_FALSE(r.rpcError) << r.rpc.dump();
      EXPECT_EQ(r.value, Json({{"error", "page_id must be a string (got: integer)"}, {"code", "bad_args"}}));
    } else {
      ASSERT_TRUE(r.isError) << r.rpc.dump();
      if (c.message)
        EXPECT_EQ(r.text.toStdString(), c.message);
      else
        EXPECT_EQ(r.value["code"], "layout_conflict") << r.text.toStdString();
    }
    EXPECT_EQ(storedLayout(), before);
  }

  // Offsets that push a position past the bounds (or the largest real) are
  // refused before the write; with the clamp the same offset lands on the
  // canvas edge. A position stored beyond the bounds reads bounded.
  Json far = removalLayout();
  far["pages"][0]["components"][0]["x"] = 1.5e308;
  putLayout(7, far);
  const Json farBefore = storedLayout();
  EXPECT_EQ(farBefore["pages"][0]["components"][0]["x"], 100000.0);
  for (const Json& offsets : {Json{{"dx", 1.5e308}}, Json{{"dy", -1.7e308}, {"dx", -1.7e308}, {"clamp", false}}}) {
    Kx7Call r = nudge(Json::array({"b1"}), offsets);
    ASSERT_TRUE(r.isError && !r.rpcError) << r.rpc.dump();
    EXPECT_EQ(r.value["code"], "bad_args") << r.text.toStdString();
    EXPECT_TRUE(QString::fromStdString(r.value.value("error", std::string()))
                    .startsWith(QStringLiteral("batch_nudge_components: moving \"b1\" by dx/dy gives a position out of range")))
        << r.text.toStdString();
    EXPECT_EQ(storedLayout(), farBefore);
  }
  Kx7Call r = nudge(Json::array({"b2"}), {{"dy", 1.7e308}, {"clamp", true}});
  ASSERT_FALSE(r.isError || r.rpcError) << r.text.toStdString();
  EXPECT_EQ(componentIn(storedLayout(), "b2")["y"], 1080 - 40);
}

}  // namespace layout_remove_tools_test
}  // namespace layout_remove_tools_test
}  // namespace brelo::test
