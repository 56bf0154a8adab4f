#include <map>

#include <gtest/gtest.h>

#include "data/product_data.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace preset_tools_test {

// Named, not anonymous: the unity build joins these files.
namespace preset_tools_test {

class Kx7PresetTools : public Kx7ToolsTest {
 protected:
  void SetUp() override {
    Kx7ToolsTest::SetUp();
    Json layout = kx7TestLayout();
    layout["commands"] = Json::array({Json{{"id", "cmd1"},
                                           {"name", "Key"},
                                           {"type", "custom"},
                                           {"protocol", "tcp"},
                                           {"target", "127.0.0.1"},
                                           {"port", 23},
                                           {"payloadString", "KEY {{index}}"}}});
    putLayout(7, layout);
  }
  Kx7Call insert(const Json& extra) {
    Json a{{"device_id", "7"}, {"page_id", "p1"}, {"preset_id", "dpad5"}};
    a.update(extra);
    return call("kx7_insert_component_preset", a);
  }
};

const std::vector<std::string> kPresetIds{"dpad5",  "dpad4",  "numpad12", "numpad10",
                                          "transport", "volume", "matrix",   "tv_mosaic_1plus3"};

std::vector<std::string> idsOf(const Json& rows) {
  std::vector<std::string> ids;
  for (const Json& r : rows) ids.push_back(r["id"]);
  return ids;
}

TEST_F(Kx7PresetTools, ListsTheCatalogueByKind) {
  for (const Json& a : {Json::object(), Json{{"kind", nullptr}}, Json{{"kind", ""}}}) {
    const Kx7Call c = call("kx7_list_component_presets", a);
    ASSERT_FALSE(c.isError) << c.text.toStdString();
    EXPECT_EQ(idsOf(c.value["presets"]), kPresetIds) << a.dump();
    EXPECT_EQ(c.value["count"], 8);
    EXPECT_EQ(c.value["note"],
              "Insert with kx7_insert_component_preset (dry_run DEFAULT true). Most chrome presets need a "
              "shared_command_id bind afterward.");
  }
  const Kx7Call scenes = call("kx7_list_component_presets", Json{{"kind", "scene"}});
  EXPECT_EQ(idsOf(scenes.value["presets"]), std::vector<std::string>{"tv_mosaic_1plus3"});
  EXPECT_EQ(scenes.value["count"], 1);
  EXPECT_EQ(call("kx7_list_component_presets", Json{{"kind", "widget_group"}}).value["count"], 7);
  const Kx7Call bad = call("kx7_list_component_presets", Json{{"kind", "Scene"}});
  ASSERT_TRUE(bad.isError);
  EXPECT_EQ(bad.value["error"], "list_component_presets: kind must be widget_group|scene (got \"Scene\")");
  EXPECT_EQ(bad.value["code"], "invalid_kind");
}

TEST_F(Kx7PresetTools, PreviewsUnlessDryRunIsTheBooleanFalse) {
  const Json stored = storedLayout();
  // A dry run that is no boolean is refused before the tool runs.
  for (const Json& dryRun : {Json(), Json(true)}) {
    SCOPED_TRACE(dryRun.dump());
    const Kx7Call c = dryRun.is_null() ? insert(Json::object()) : insert(Json{{"dry_run", dryRun}});
    ASSERT_FALSE(c.isError) << c.text.toStdString();
    EXPECT_EQ(c.value["dry_run"], true);
    EXPECT_EQ(c.value["saved"], false);
    EXPECT_EQ(c.value["next"], "Re-run with dry_run:false to persist. Then kx7_verify_layout.");
    EXPECT_EQ(c.value["lastModifiedEpochMs"], stored["lastModifiedEpochMs"]);
    EXPECT_EQ(storedLayout(), stored);
  }

  const Kx7Call saved = insert(Json{{"dry_run", false}, {"shared_command_id", "cmd1"}, {"origin_x", 12.5}});
  ASSERT_FALSE(saved.isError) << saved.text.toStdString();
  EXPECT_EQ(saved.value["saved"], true);
  EXPECT_FALSE(saved.value.contains("next"));
  EXPECT_FALSE(saved.value.contains("note"));
  EXPECT_EQ(saved.value["sharedCommandId"], "cmd1");
  EXPECT_EQ(saved.value["origin"], (Json{{"x", 12.5}, {"y", 40.0}}));
  EXPECT_EQ(saved.value["kind"], "widget_group");
  const Json after = storedLayout();
  EXPECT_EQ(after["lastModifiedEpochMs"], saved.value["lastModifiedEpochMs"]);
  EXPECT_NE(after["lastModifiedEpochMs"], stored["lastModifiedEpochMs"]);
  const Json& components = after["pages"][0]["components"];
  ASSERT_EQ(components.size(), saved.value["componentCount"].get<std::size_t>());
  double minX = 1e9;
  std::vector<std::string> ids;
  for (const Json& c : components) {
    minX = std::min(minX, c["x"].get<double>());
    ids.push_back(c["id"]);
  }
  EXPECT_DOUBLE_EQ(minX, 12.5);
  EXPECT_EQ(saved.value["component_ids"].get<std::vector<std::string>>(), ids);
  ASSERT_EQ(after["buttonGroups"].size(), 1u);
  EXPECT_EQ(after["buttonGroups"][0]["id"], saved.value["group_id"]);
  EXPECT_EQ(after["buttonGroups"][0]["sharedCommandId"], "cmd1");

  std::vector<std::string> keys;
  for (auto it = saved.value.begin(); it != saved.value.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"device_id", "page_id", "preset_id", "kind", "dry_run", "saved", "origin",
                                            "group_id", "component_ids", "componentCount", "sharedCommandId",
                                            "lastModifiedEpochMs"}));
}

TEST_F(Kx7PresetTools, MatrixArguments) {
  const Json stored = storedLayout();
  const Kx7Call big = insert(Json{{"preset_id", "matrix"}, {"rows", 16}, {"columns", 16}});
  ASSERT_FALSE(big.isError) << big.text.toStdString();
  EXPECT_EQ(big.value["componentCount"].get<int>() >= 256, true);
  const Kx7Call whole = insert(Json{{"preset_id", "matrix"}, {"rows", 3.0}, {"columns", 1}});
  ASSERT_FALSE(whole.isError) << whole.text.toStdString();
  const Kx7Call two = insert(Json{{"preset_id", "matrix"}, {"rows", 2}, {"columns", 1}});
  EXPECT_GT(whole.value["componentCount"].get<int>(), two.value["componentCount"].get<int>());

  struct Bad {
    Json args;
    const char* message;
    const char* code;  // nullptr: no code
  };
  const std::vector<Bad> bad{
      {{{"rows", 16}, {"columns", 17}}, "insert_component_preset: matrix rows/columns invalid (need >=1 and rows*columns <= 256)", nullptr},
      // Sides far beyond the cap are the cap's refusal; nothing overflows.
      {{{"rows", 4000000000LL}, {"columns", 4000000000LL}},
       "insert_component_preset: matrix rows/columns invalid (need >=1 and rows*columns <= 256)", nullptr},
      {{{"rows", 1e300}}, "insert_component_preset: matrix rows/columns invalid (need >=1 and rows*columns <= 256)",
       nullptr},
      {{{"rows", 0}}, "insert_component_preset: rows must be >= 1 (got: 0)", "invalid_matrix_size"},
      {{{"columns", -2}}, "insert_component_preset: columns must be >= 1 (got: -2)", "invalid_matrix_size"},
      {{{"rows", 2.5}}, "insert_component_preset: rows must be an integer >= 1 (got: 2.5)", "invalid_matrix_size"},
      {{{"columns", 0.0}}, "insert_component_preset: columns must be an integer >= 1 (got: 0.0)", "invalid_matrix_size"},
      {{{"rows", "3"}}, "insert_component_preset: rows must be an integer (got: 3)", "invalid_matrix_size"},
      {{{"rows", true}}, "insert_component_preset: rows must be an integer (got: true)", "invalid_matrix_size"},
      {{{"options", Json::array({"1", 2})}}, "insert_component_preset: options must be an array of strings", "invalid_options"},
      {{{"options", "1,2"}}, "insert_component_preset: options must be an array of strings", "invalid_options"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.args.dump());
    Json a = b.args;
    a["preset_id"] = "matrix";
    a["dry_run"] = false;
    const Kx7Call c = insert(a);
    ASSERT_TRUE(c.isError);
    if (b.code) {
      EXPECT_EQ(c.value["error"], b.message);
      EXPECT_EQ(c.value["code"], b.code);
    } else {
      EXPECT_EQ(c.text.toStdString(), b.message);
    }
    EXPECT_EQ(storedLayout(), stored);
  }
  // Matrix arguments mean nothing to other presets.
  EXPECT_FALSE(insert(Json{{"rows", 0}, {"options", 5}}).isError);

  // Given options replace the default wire values; an empty list keeps them.
  const Kx7Call wired = insert(Json{{"preset_id", "matrix"}, {"options", Json::array({"hdmi1", "hdmi2"})},
                                    {"dry_run", false}});
  ASSERT_FALSE(wired.isError) << wired.text.toStdString();
  const Json after = storedLayout();
  std::map<std::string, Json> variables;
  for (const Json& v : after["variables"]) variables[v["id"]] = v;
  bool sawOptions = false;
  for (const Json& c : after["pages"][0]["components"]) {
    // Every control of the insert is bound to a variable of the layout.
    ASSERT_TRUE(c["variableId"].is_string()) << c.dump();
    ASSERT_TRUE(variables.count(c["variableId"])) << c.dump();
    if (c.contains("options")) {
      EXPECT_EQ(c["options"], Json::array({"hdmi1", "hdmi2"}));
      EXPECT_EQ(variables[c["variableId"]]["value"], "hdmi1") << c.dump();
      sawOptions = true;
    }
  }
  EXPECT_TRUE(sawOptions);
  const Kx7Call defaults = insert(Json{{"preset_id", "matrix"}, {"options", Json::array()}});
  EXPECT_FALSE(defaults.isError) << defaults.text.toStdString();
}

TEST_F(Kx7PresetTools, NotesAndVariableBinding) {
  const Kx7Call unwired = insert(Json{{"shared_command_id", ""}});
  ASSERT_FALSE(unwired.isError) << unwired.text.toStdString();
  EXPECT_EQ(unwired.value["note"],
            "Preset chrome is unwired — set group sharedCommandId via kx7_update_group or pass shared_command_id on "
            "insert.");
  EXPECT_FALSE(unwired.value.contains("sharedCommandId"));

  const Kx7Call mosaic = insert(Json{{"preset_id", "tv_mosaic_1plus3"}, {"dry_run", false}});
  ASSERT_FALSE(mosaic.isError) << mosaic.text.toStdString();
  EXPECT_EQ(mosaic.value["kind"], "scene");
  EXPECT_EQ(mosaic.value["note"].get<std::string>().rfind("RTSP tiles ship with empty streamUrlByValue", 0), 0u);
  const Json after = storedLayout();
  std::map<std::string, Json> variables;
  for (const Json& v : after["variables"]) variables[v["id"]] = v;
  // Each stream tile and the dropdown below it share one variable, made from
  // the dropdown's options.
  const Json& components = after["pages"][0]["components"];
  int pairs = 0;
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    if (components[i]["type"] != "rtsp") continue;
    const Json& tile = components[i];
    const Json& picker = components[i + 1];
    ASSERT_EQ(picker["type"], "dropdownWithLabel");
    ASSERT_TRUE(tile["variableId"].is_string()) << tile.dump();
    EXPECT_EQ(tile["variableId"], picker["variableId"]);
    ASSERT_TRUE(variables.count(tile["variableId"])) << tile.dump();
    EXPECT_EQ(variables[tile["variableId"]]["value"], picker["options"][0]);
    ++pairs;
  }
  EXPECT_EQ(pairs, 4);
  EXPECT_EQ(variables.size(), 4u);
}

TEST_F(Kx7PresetTools, RefusalsWriteNothing) {
  ProductItem tv;
  tv.id = 41;
  tv.modelName = "TV";
  tv.kxId = "55";
  tv.displayName = "Television";
  tv.mainActivity = "/TvPage";
  ProductData::allProducts().push_back(tv);
  DeviceItem& other = putDevice(8);
  other.modelid = 41;
  other.kxId = "55";
  putLayout(8, kx7TestLayout());

  const Json stored = storedLayout();
  const Json storedOther = storedLayout(8);
  struct Bad {
    Json args;
    const char* message;
    const char* code;
  };
  const std::vector<Bad> bad{
      {{{"preset_id", ""}}, "Missing or invalid required parameter: preset_id", nullptr},
      {{{"page_id", 5}}, "Missing or invalid required parameter: page_id", nullptr},
      {{{"device_id", 7.5}}, "Missing or invalid required parameter: device_id", nullptr},
      {{{"origin_x", "10"}}, "insert_component_preset: origin_x must be a number (got: 10)", "invalid_origin"},
      {{{"origin_y", Json::array({1})}}, "insert_component_preset: origin_y must be a number (got: [1])",
       "invalid_origin"},
      {{{"origin_x", false}}, "insert_component_preset: origin_x must be a number (got: false)", "invalid_origin"},
      {{{"shared_command_id", 3}}, "insert_component_preset: shared_command_id must be a string",
       "invalid_shared_command_id"},
      {{{"page_id", "p9"}}, "Unknown page \"p9\" on device 7", nullptr},
      {{{"shared_command_id", "ghost"}}, "insert_component_preset: unknown shared_command_id \"ghost\"", nullptr},
      {{{"preset_id", "Matrix"}}, "insert_component_preset: unknown preset_id \"Matrix\"", "unknown_preset"},
      {{{"device_id", "99"}}, "Unknown device: 99", nullptr},
      {{{"expected_version", 5}}, nullptr, "layout_conflict"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.args.dump());
    Json a = b.args;
    a["dry_run"] = false;
    const Kx7Call c = insert(a);
    ASSERT_TRUE(c.isError) << c.text.toStdString();
    if (b.code) {
      if (b.message) {
        EXPECT_EQ(c.value["error"], b.message);
      }
      EXPECT_EQ(c.value["code"], b.code);
    } else {
      EXPECT_EQ(c.text.toStdString(), b.message);
    }
    EXPECT_EQ(storedLayout(), stored);
  }
  const Kx7Call unknown = insert(Json{{"preset_id", "Matrix"}});
  EXPECT_EQ(unknown.value["knownIds"].get<std::vector<std::string>>(), kPresetIds);

  // Another product's device is refused even in a preview, unless forced.
  const Json onOther{{"device_id", "8"}};
  const Kx7Call preview = insert(onOther);
  ASSERT_TRUE(preview.isError);
  EXPECT_EQ(preview.value["code"], "non_kx7_surface");
  EXPECT_EQ(insert(Json{{"device_id", "8"}, {"force", "true"}}).value["code"], "non_kx7_surface");
  const Kx7Call forced = insert(Json{{"device_id", "8"}, {"force", true}});
  EXPECT_FALSE(forced.isError) << forced.text.toStdString();
  EXPECT_EQ(storedLayout(8), storedOther);
}

}  // namespace preset_tools_test
}  // namespace preset_tools_test
}  // namespace brelo::test
