#include <functional>

#include <gtest/gtest.h>

#include "data/device_data.h"
#include "feature/mcp/domains/kx7/layout_edit_test_support.h"

namespace brelo::test {
namespace layout_update_tools_test {

namespace layout_update_tools_test {

// Two pages: a button, a text box, a toggle button and a stream view on
// "p1", a second button on "p2".
Json editLayout() {
  Json layout = kx7TestLayout(Json::parse(R"([
    {"id": "b1", "type": "button", "x": 10, "y": 20, "width": 100, "height": 40, "text": "Power",
     "commandId": "cmd_a", "customValueMappings": {"input": "3"}, "style": {"fontSize": 14, "shadow": {"blur": 2}}},
    {"id": "t1", "type": "text", "x": 10, "y": 100, "width": 200, "height": 40, "text": "Hall", "borderColor": 4294901760},
    {"id": "tg", "type": "toggleButton", "x": 300, "y": 20, "width": 100, "height": 40,
     "stateLabels": ["Off", "On"], "stateValues": ["0", "1"]},
    {"id": "cam", "type": "rtsp", "x": 500, "y": 20, "width": 320, "height": 180,
     "streamUrlByValue": {"0": "rtsp://127.0.0.1/cam"}}
  ])"));
  layout["pages"].push_back(Json::parse(R"({"id": "p2", "name": "Second", "canvasWidth": 1920, "canvasHeight": 1080,
    "components": [{"id": "b2", "type": "button", "x": 5, "y": 5, "width": 80, "height": 40, "text": "Mute"}]})"));
  layout["commands"] = Json::parse(R"([{"id": "cmd_a", "name": "A", "protocol": "http", "type": "custom"},
                                       {"id": "cmd_b", "name": "B", "protocol": "http", "type": "custom"}])");
  return layout;
}

class Kx7LayoutUpdateTools : public Kx7LayoutEditTest {
 protected:
  void SetUp() override {
    Kx7LayoutEditTest::SetUp();
    putLayout(7, editLayout());
    before = storedLayout();
  }

  Kx7Call update(const std::string& component, const Json& patch, const std::string& page = "p1") {
    return call("kx7_update_component",
                  Json{{"device_id", "7"}, {"page_id", page}, {"component_id", component}, {"patch", patch}});
  }

  Json before;
};

// The listing of every tool of the edit families.
TEST_F(Kx7LayoutUpdateTools, ListingShapes) {
  struct Row {
    const char* name;
    bool destructive;
    bool hot;
    std::vector<std::string> required;
    std::vector<std::string> properties;
    const char* descriptionStart;
  };
  const Row rows[] = {
      {"kx7_update_component",
       false,
       false,
       {"device_id", "page_id", "component_id", "patch"},
       {"device_id", "page_id", "component_id", "patch", "force", "expected_version"},
       "Shallow-merges \"patch\" into an existing component"},
      {"kx7_batch_update_components",
       false,
       true,
       {"device_id", "updates"},
       {"device_id", "updates", "dry_run", "force", "expected_version"},
       "Multiple component patches in one save"},
      {"kx7_remove_component",
       true,
       false,
       {"device_id", "page_id", "component_id"},
       {"device_id", "page_id", "component_id", "force", "expected_version"},
       "Deletes a component from a page"},
      {"kx7_batch_remove_components",
       true,
       true,
       {"device_id", "component_ids"},
       {"device_id", "component_ids", "page_id", "dry_run", "force", "expected_version"},
       "Deletes many components in one save"},
      {"kx7_batch_nudge_components",
       false,
       false,
       {"device_id", "component_ids"},
       {"device_id", "component_ids", "dx", "dy", "page_id", "clamp", "include_overview", "response_format", "force",
        "dry_run", "expected_version"},
       "Shifts selected components by dx/dy"},
      {"kx7_apply_review_fixes",
       false,
       true,
       {"device_id"},
       {"device_id", "page_id", "dry_run", "rules", "include_geometry", "force", "expected_version"},
       "Applies safe auto-fixes from kx7_review_layout."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Json t = toolListing(row.name);
    ASSERT_TRUE(t.is_object());
    EXPECT_EQ(t["title"], row.name);
    EXPECT_EQ(t["annotations"]["readOnlyHint"], false);
    EXPECT_EQ(t["annotations"]["destructiveHint"], row.destructive);
    EXPECT_EQ(t["annotations"]["hot"], row.hot);
    EXPECT_EQ(t["annotations"]["domain"], "kx7");
    EXPECT_EQ(t["inputSchema"]["required"].get<std::vector<std::string>>(), row.required);
    std::vector<std::string> names;
    for (auto it = t["inputSchema"]["properties"].begin(); it != t["inputSchema"]["properties"].end(); ++it)
      names.push_back(it.key());
    EXPECT_EQ(names, row.properties);
    EXPECT_EQ(t["description"].get<std::string>().rfind(row.descriptionStart, 0), 0u) << t["description"];
    // Every "$ref" resolves inside the schema's own definitions.
    EXPECT_TRUE(t["inputSchema"]["$defs"].contains("expectedVersion"));
  }
}

TEST_F(Kx7LayoutUpdateTools, PatchSetsMergesAndClears) {
  struct Case {
    const char* name;
    const char* component;
    const char* patch;
    std::function<void(const Json& stored)> check;  // on the stored component
  };
  const Json b1Before = componentIn(before, "b1");
  const Case cases[] = {
      {"geometry only", "b1", R"({"x": 50, "y": 60})",
       [&](const Json& c) {
         Json expected = b1Before;
         expected["x"] = 50;
         expected["y"] = 60;
         EXPECT_EQ(c, expected);
       }},
      {"mapping merge", "b1", R"({"customValueMappings": {"portLabel": "Out 50"}})",
       [](const Json& c) {
         EXPECT_EQ(c["customValueMappings"], Json::parse(R"({"input": "3", "portLabel": "Out 50"})"));
       }},
      {"style merges one level", "b1", R"({"style": {"shadow": {"spread": 1}}})",
       [](const Json& c) {
         EXPECT_EQ(c["style"]["shadow"], Json::parse(R"({"spread": 1})"));
         EXPECT_EQ(c["style"]["fontSize"], 14);
       }},
      // The layout writer puts its defaults back for removed members.
      {"mapping cleared", "b1", R"({"customValueMappings": null})",
       [](const Json& c) { EXPECT_EQ(c.value("customValueMappings", Json::object()), Json::object()); }},
      {"border removed", "t1", R"({"borderColor": null})",
       [](const Json& c) { EXPECT_NE(c.value("borderColor", Json()), 4294901760u); }},
      {"same type, x applied", "b1", R"({"type": "button", "x": 5})",
       [](const Json& c) {
         EXPECT_EQ(c["x"], 5);
         EXPECT_EQ(c["type"], "button");
       }},
      {"id in the patch is ignored", "b1", R"({"id": "b9", "text": "On"})",
       [](const Json& c) {
         EXPECT_EQ(c["id"], "b1");
         EXPECT_EQ(c["text"], "On");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putLayout(7, editLayout());
    const Kx7Call r = update(c.component, Json::parse(c.patch));
    ASSERT_FALSE(r.isError || r.rpcError) << r.text.toStdString();
    const Json stored = componentIn(storedLayout(), c.component);
    ASSERT_TRUE(stored.is_object());
    c.check(stored);
    if (std::string(c.patch).find("null") != std::string::npos) {
      // The answer shows the member gone, not a default.
      EXPECT_FALSE(r.value["updatedComponent"].contains(Json::parse(c.patch).begin().key()));
    }
  }
}

TEST_F(Kx7LayoutUpdateTools, AnswerShapeAndNewStamp) {
  const Kx7Call r = call("kx7_update_component", Json{{"device_id", "7"},
                                                        {"page_id", "p1"},
                                                        {"component_id", "b1"},
                                                        {"patch", {{"commandId", "cmd_b"}}}});
  ASSERT_FALSE(r.isError || r.rpcError) << r.text.toStdString();
  std::vector<std::string> keys;
  for (auto it = r.value.begin(); it != r.value.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"device_id", "page_id", "updatedComponent", "lastModifiedEpochMs"}));
  // No dry run for the single update: the patch is saved.
  const Json stored = storedLayout();
  EXPECT_EQ(componentIn(stored, "b1")["commandId"], "cmd_b");
  EXPECT_GT(stored["lastModifiedEpochMs"].get<qint64>(), before["lastModifiedEpochMs"].get<qint64>());
  EXPECT_EQ(r.value["lastModifiedEpochMs"], stored["lastModifiedEpochMs"]);
}

TEST_F(Kx7LayoutUpdateTools, RefusalsLeaveTheLayoutAlone) {
  struct Case {
    const char* name;
    Json args;
    const char* message;
    const char* code;  // nullptr: a plain refusal
  };
  const auto args = [](Json patch, const char* component = "b1", const char* page = "p1") {
    return Json{{"device_id", "7"}, {"page_id", page}, {"component_id", component}, {"patch", std::move(patch)}};
  };
  Json numericDevice = args(Json{{"x", 1}});
  numericDevice["device_id"] = 7.5;
  Json noComponent = args(Json{{"x", 1}});
  noComponent.erase("component_id");
  const Case cases[] = {
      {"device id as a fraction", numericDevice, "Missing or invalid required parameter: device_id", nullptr},
      {"page id empty", args(Json{{"x", 1}}, "b1", ""), "Missing or invalid required parameter: page_id", nullptr},
      {"component id missing", noComponent, "Missing or invalid required parameter: component_id", nullptr},
      {"empty patch", args(Json::object()), "update_component: \"patch\" must be a non-empty object", nullptr},
      {"patch a list", args(Json::array({1})), "update_component: \"patch\" must be a non-empty object", nullptr},
      {"unknown page", args(Json{{"x", 1}}, "b1", "p9"), "Unknown page \"p9\" on device 7", nullptr},
      {"unknown component", args(Json{{"x", 1}}, "zz"), "Unknown component \"zz\" on page p1", nullptr},
      {"component on another page", args(Json{{"x", 1}}, "b2"), "Unknown component \"b2\" on page p1", nullptr},
      {"mapping not an object", args(Json{{"customValueMappings", "x"}}),
       "Component patch \"customValueMappings\" must be an object or null (got: string)", nullptr},
      {"style a list", args(Json{{"style", Json::array()}}),
       "Component patch \"style\" must be an object or null (got: array)", nullptr},
      {"type change", args(Json{{"type", "slider"}}),
       "update_component: type is immutable (have \"button\", patch tried \"slider\"). Remove and re-add the "
       "component instead.",
       "immutable_component_type"},
      {"id only", args(Json{{"id", "other"}}), "update_component: patch had no honored fields for type \"button\"",
       "empty_effective_patch"},
      {"zero width", args(Json{{"width", 0}}), "Component width/height must be > 0", nullptr},
      // Passes the shape check, fails the app's own component reader.
      {"reader refuses", args(Json{{"style", {{"fontSize", "big"}}}}),
       "Component rejected: Format error: \"fontSize\" is not a number: big", nullptr},
      // Values nested past any layout field are dropped, never stored.
      {"deeply nested value", args(Json{{"text", [] {
                                          Json deep = "x";
                                          for (int i = 0; i < 200; ++i) deep = Json::array({deep});
                                          return deep;
                                        }()}}),
       "update_component: patch had no honored fields for type \"button\"", "empty_effective_patch"},
      {"stale version",
       [&] {
         Json a = args(Json{{"x", 1}});
         a["expected_version"] = 999;
         return a;
       }(),
       nullptr, "layout_conflict"},
      {"bad version",
       [&] {
         Json a = args(Json{{"x", 1}});
         a["expected_version"] = "soon";
         return a;
       }(),
       "expected_version must be a number (lastModifiedEpochMs)", "invalid_expected_version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Kx7Call r = call("kx7_update_component", c.args);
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
}

TEST_F(Kx7LayoutUpdateTools, RefusalDetails) {
  Kx7Call r = update("b1", Json{{"type", "slider"}});
  EXPECT_EQ(
      r.value,
      Json::parse(
          R"({"error": "update_component: type is immutable (have \"button\", patch tried \"slider\"). Remove and re-add the component instead.",
    "code": "immutable_component_type", "component_id": "b1", "currentType": "button", "patchType": "slider"})"));

  // A key the type does not honour is named in the refusal.
  r = update("b1", Json{{"options", Json::array({"a"})}});
  ASSERT_EQ(r.value["code"], "empty_effective_patch") << r.text.toStdString();
  EXPECT_EQ(r.value["component_id"], "b1");
  ASSERT_EQ(r.value["ignoredKeys"].size(), 1u);
  EXPECT_EQ(r.value["ignoredKeys"][0]["key"], "options");
  EXPECT_EQ(r.value["hint"], "See brelo://kx7/layout-fields honoredFields / aliases");
  EXPECT_EQ(storedLayout(), before);
}

TEST_F(Kx7LayoutUpdateTools, StreamEntriesOutsideTheAllowListsAreNamed) {
  const Kx7Call r =
      update("cam", Json{{"mpvOptions", "--hwdec=auto --script=/tmp/x.lua"},
                         {"streamUrlByValue", {{"0", "rtsp://127.0.0.1/a"}, {"1", "file:///etc/passwd"}}}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  QStringList noted;
  for (const Json& n : r.value["ignoredKeys"]) noted << QString::fromStdString(n["key"].get<std::string>());
  EXPECT_TRUE(noted.contains("mpvOptions.script")) << noted.join(",").toStdString();
  EXPECT_TRUE(noted.contains("streamUrlByValue.1")) << noted.join(",").toStdString();
  const Json cam = componentIn(storedLayout(), "cam");
  EXPECT_EQ(cam["streamUrlByValue"], Json::parse(R"({"0": "rtsp://127.0.0.1/a"})"));
  EXPECT_EQ(cam["mpvOptions"].get<std::string>().find("script"), std::string::npos);
}

TEST_F(Kx7LayoutUpdateTools, NonPanelDeviceNeedsForce) {
  for (DeviceItem& d : DeviceData::allDevices())
    if (d.id == 7) {
      d.modelid = 99;
      d.kxId = "55";
    }
  Kx7Call r = update("b1", Json{{"x", 1}});
  EXPECT_EQ(r.value["code"], "non_kx7_surface") << r.text.toStdString();
  EXPECT_EQ(storedLayout(), before);
  r = call(
      "kx7_update_component",
      Json{{"device_id", "7"}, {"page_id", "p1"}, {"component_id", "b1"}, {"patch", {{"x", 1}}}, {"force", true}});
  EXPECT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(componentIn(storedLayout(), "b1")["x"], 1);
}

Json batchArgs(const Json& updates, bool dryRun = false) {
  Json a{{"device_id", "7"}, {"updates", updates}};
  if (dryRun) a["dry_run"] = true;
  return a;
}

TEST_F(Kx7LayoutUpdateTools, BatchFindsComponentsOnAnyPage) {
  const Kx7Call r =
      call("kx7_batch_update_components", batchArgs(Json::parse(R"([{"component_id": "b1", "patch": {"y": 1, "x": 2}},
                                                  {"component_id": "b2", "patch": {"text": "Loud"}}])")));
  ASSERT_FALSE(r.isError || r.rpcError) << r.text.toStdString();
  EXPECT_EQ(r.value["dry_run"], false);
  EXPECT_EQ(r.value["saved"], true);
  EXPECT_EQ(r.value["count"], 2);
  EXPECT_EQ(r.value["updated"][0]["page_id"], "p1");
  EXPECT_EQ(r.value["updated"][0]["patched_keys"], Json::parse(R"(["x", "y"])"));
  EXPECT_EQ(r.value["updated"][1]["page_id"], "p2");
  EXPECT_TRUE(r.value["updated"][1].contains("updatedComponent"));
  EXPECT_FALSE(r.value.contains("next"));
  const Json stored = storedLayout();
  EXPECT_EQ(componentIn(stored, "b2")["text"], "Loud");
  EXPECT_EQ(r.value["lastModifiedEpochMs"], stored["lastModifiedEpochMs"]);
}

TEST_F(Kx7LayoutUpdateTools, BatchPreviewMatchesTheSave) {
  const Json updates = Json::parse(R"([{"component_id": "b1", "patch": {"x": 70}},
                                       {"component_id": "b1", "page_id": "p1", "patch": {"y": 80}}])");
  const Kx7Call preview = call("kx7_batch_update_components", batchArgs(updates, true));
  ASSERT_FALSE(preview.isError) << preview.text.toStdString();
  EXPECT_EQ(preview.value["dry_run"], true);
  EXPECT_EQ(preview.value["saved"], false);
  EXPECT_EQ(preview.value["next"], "Re-run with dry_run:false (or omit dry_run) to persist these patches.");
  // The second entry already sees the first one's change, as it will on save.
  const Json second = preview.value["updated"][1]["wouldUpdateComponent"];
  EXPECT_EQ(second["x"], 70);
  EXPECT_EQ(second["y"], 80);
  EXPECT_EQ(storedLayout(), before);
  EXPECT_EQ(preview.value["lastModifiedEpochMs"], before["lastModifiedEpochMs"]);

  const Kx7Call saved = call("kx7_batch_update_components", batchArgs(updates));
  ASSERT_FALSE(saved.isError) << saved.text.toStdString();
  EXPECT_EQ(saved.value["updated"][1]["updatedComponent"], second);
  const Json b1 = componentIn(storedLayout(), "b1");
  EXPECT_EQ(b1["x"], 70);
  EXPECT_EQ(b1["y"], 80);
}

TEST_F(Kx7LayoutUpdateTools, BatchRefusalsNameTheEntry) {
  struct Case {
    const char* name;
    Json updates;
    const char* message;
    const char* code;
  };
  const Json good = Json::parse(R"({"component_id": "b1", "patch": {"x": 3}})");
  const auto after = [&](Json bad) { return Json::array({good, std::move(bad)}); };
  const Case cases[] = {
      {"not a list", Json("x"), "batch_update_components: \"updates\" must be a non-empty array", nullptr},
      {"empty list", Json::array(), "batch_update_components: \"updates\" must be a non-empty array", nullptr},
      {"entry not an object", after(Json(3)), "batch_update_components: updates[1] must be an object", nullptr},
      {"no component id", after(Json{{"patch", {{"x", 1}}}}), "batch_update_components: updates[1] needs component_id",
       nullptr},
      {"component id a number", after(Json{{"component_id", 5}, {"patch", {{"x", 1}}}}),
       "batch_update_components: updates[1] needs component_id", nullptr},
      {"empty patch", after(Json{{"component_id", "b1"}, {"patch", Json::object()}}),
       "batch_update_components: updates[1] needs a non-empty patch", nullptr},
      {"page id a number", after(Json{{"component_id", "b1"}, {"page_id", 4}, {"patch", {{"x", 1}}}}),
       "batch_update_components: updates[1] page_id must be a string (got: integer)", nullptr},
      {"unknown page", after(Json{{"component_id", "b1"}, {"page_id", "p9"}, {"patch", {{"x", 1}}}}),
       "batch_update_components: unknown page \"p9\" (updates[1])", nullptr},
      {"not on that page", after(Json{{"component_id", "b2"}, {"page_id", "p1"}, {"patch", {{"x", 1}}}}),
       "batch_update_components: component \"b2\" not found (updates[1])", nullptr},
      {"unknown component", after(Json{{"component_id", "zz"}, {"patch", {{"x", 1}}}}),
       "batch_update_components: unknown component \"zz\" (updates[1])", nullptr},
      {"validator", after(Json{{"component_id", "b1"}, {"patch", {{"height", -1}}}}),
       "batch_update_components: updates[1]: Component width/height must be > 0", nullptr},
      {"reader", after(Json{{"component_id", "b1"}, {"patch", {{"style", {{"fontSize", "big"}}}}}}),
       "batch_update_components: updates[1] rejected: Format error: \"fontSize\" is not a number: big", nullptr},
      {"type change", after(Json{{"component_id", "b1"}, {"patch", {{"type", "text"}}}}),
       "batch_update_components: updates[1] type is immutable (have \"button\", patch tried \"text\")",
       "immutable_component_type"},
      {"nothing honoured", after(Json{{"component_id", "b1"}, {"patch", {{"id", "b9"}}}}),
       "batch_update_components: updates[1] patch had no honored fields for type \"button\"", "empty_effective_patch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Kx7Call r = call("kx7_batch_update_components", batchArgs(c.updates));
    ASSERT_TRUE(r.isError) << r.rpc.dump();
    if (c.code) {
      EXPECT_EQ(r.value["error"], c.message);
      EXPECT_EQ(r.value["code"], c.code);
      EXPECT_EQ(r.value["index"], 1);
      EXPECT_EQ(r.value["component_id"], "b1");
    } else {
      EXPECT_EQ(r.text.toStdString(), c.message);
    }
    EXPECT_EQ(storedLayout(), before);
  }
}

TEST_F(Kx7LayoutUpdateTools, BatchCapAndConflict) {
  Json updates = Json::array();
  for (int i = 0; i < 513; ++i) updates.push_back(Json{{"component_id", "b1"}, {"patch", {{"x", i}}}});
  Kx7Call r = call("kx7_batch_update_components", batchArgs(updates));
  EXPECT_EQ(r.text, "batch_update_components: refusing 513 updates (max 512)");
  EXPECT_EQ(storedLayout(), before);

  updates.erase(updates.size() - 1);
  r = call("kx7_batch_update_components", batchArgs(updates));
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(r.value["count"], 512);
  EXPECT_EQ(componentIn(storedLayout(), "b1")["x"], 511);

  // The stamp the client saw is older now: the write is refused.
  Json stale = batchArgs(Json::parse(R"([{"component_id": "b1", "patch": {"x": 1}}])"));
  stale["expected_version"] = before["lastModifiedEpochMs"];
  const Json current = storedLayout();
  r = call("kx7_batch_update_components", stale);
  EXPECT_EQ(r.value["code"], "layout_conflict") << r.text.toStdString();
  EXPECT_EQ(storedLayout(), current);
}

}  // namespace layout_update_tools_test
}  // namespace layout_update_tools_test
}  // namespace brelo::test
