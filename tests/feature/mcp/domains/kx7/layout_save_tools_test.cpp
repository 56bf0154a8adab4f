#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/connections/http/http_test_helpers.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"
#include "support/unread_layout_cases.h"

namespace brelo::test {
namespace layout_save_tools_test {

// Named, not anonymous: the unity build joins these files.
namespace layout_save_tools_test {

using SaveLayoutTools = Kx7ToolsTest;

Json button(const char* id, const Json& extra = Json::object()) {
  Json b = Json{{"id", id}, {"type", "button"}, {"x", 10}, {"y", 10}, {"width", 100}, {"height", 40}, {"text", "Go"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) b[it.key()] = it.value();
  return b;
}

Json httpCommand(const char* id, const Json& extra = Json::object()) {
  Json c = Json{{"id", id},         {"name", std::string("Cmd ") + id}, {"type", "custom"}, {"protocol", "http"},
                {"target", "127.0.0.1"}, {"httpMethod", "GET"}, {"payloadString", "/x"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) c[it.key()] = it.value();
  return c;
}

std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// A layout with everything the stored writer spells out: commands with and
// without a port, a folder, macros with steps, a variable, a group.
Json richLayout() {
  Json layout = kx7TestLayout(Json::array({button("b1", {{"commandId", "c1"}}), button("b2", {{"commandId", "c2"}})}));
  layout["commands"] = Json::array(
      {httpCommand("c1", {{"folderId", "f1"}}),
       Json{{"id", "c2"}, {"name", "Power"}, {"type", "custom"}, {"protocol", "tcp"}, {"target", "127.0.0.1"},
            {"port", 4998}, {"payloadString", "PWR\r"}}}),
  layout["commandFolders"] = Json::array({Json{{"id", "f1"}, {"name", "Folder"}}});
  layout["commandOrder"] = Json::array({"c2", "c1"});
  layout["macros"] = Json::array({Json{{"id", "m1"},
                                       {"name", "Start"},
                                       {"steps", Json::array({Json{{"stepType", "command"}, {"commandId", "c1"}},
                                                              Json{{"stepType", "delay"}, {"delayMs", 200}}})}}});
  layout["variables"] = Json::array({Json{{"id", "v1"}, {"name", "Level"}, {"type", "number"}, {"value", 3}}});
  return layout;
}

TEST_F(SaveLayoutTools, ToolRecordsAsListed) {
  struct Shape {
    const char* name;
    bool destructive;
    std::vector<std::string> properties;
    std::vector<std::string> required;
    const char* descriptionStart;
  };
  const Shape shapes[] = {
      {"kx7_save_layout",
       false,
       {"device_id", "layout", "dry_run", "allow_broken_controls", "allow_drop_kit_commands", "expected_version",
        "force"},
       {"device_id", "layout"},
       "Full escape hatch: replace the device layout with a complete LayoutModel JSON"},
      {"kx7_update_layout",
       false,
       {"device_id", "patch", "expected_version", "force"},
       {"device_id", "patch"},
       "Patches top-level layout fields via \"patch\" (not a full layout)"},
      {"kx7_update_page",
       false,
       {"device_id", "page_id", "patch", "sync_layout_canvas", "expected_version", "force"},
       {"device_id", "page_id", "patch"},
       "Patches a page with the provided keys only"},
      {"kx7_delete_page",
       true,
       {"device_id", "page_id", "force", "expected_version"},
       {"device_id", "page_id"},
       "Removes a page (and all its components) from the layout."},
  };
  for (const Shape& s : shapes) {
    const McpTool* tool = server->findTool(QString::fromLatin1(s.name));
    ASSERT_NE(tool, nullptr) << s.name;
    EXPECT_FALSE(tool->isHot()) << s.name;
    const Json listed = toolListing(QString::fromLatin1(s.name));
    EXPECT_EQ(listed["title"], s.name);
    EXPECT_EQ(listed["annotations"]["readOnlyHint"], false) << s.name;
    EXPECT_EQ(listed["annotations"]["destructiveHint"], s.destructive) << s.name;
    EXPECT_EQ(listed["annotations"]["domain"], "kx7") << s.name;
    EXPECT_EQ(keysOf(listed["inputSchema"]["properties"]), s.properties) << s.name;
    EXPECT_EQ(listed["inputSchema"]["required"], Json(s.required)) << s.name;
    EXPECT_EQ(listed["description"].get<std::string>().rfind(s.descriptionStart, 0), 0u) << s.name;
    EXPECT_EQ(listed["inputSchema"]["properties"]["device_id"]["$ref"], "#/$defs/deviceId") << s.name;
  }
  // The collection family lists these first, in this order.
  std::vector<std::string> order;
  for (const McpTool& t : server->tools())
    if (t.name == "kx7_save_layout" || t.name == "kx7_update_layout" || t.name == "kx7_update_page" ||
        t.name == "kx7_delete_page")
      order.push_back(t.name.toStdString());
  EXPECT_EQ(order, (std::vector<std::string>{"kx7_save_layout", "kx7_update_layout", "kx7_update_page", "kx7_delete_page"}));
}

TEST_F(SaveLayoutTools, StoredLayoutSavesBackUnchanged) {
  putLayout(7, richLayout());
  Json read = storedLayout();
  const qint64 before = read["lastModifiedEpochMs"].get<qint64>();
  const Kx7Call c = call("kx7_save_layout", {{"device_id", "7"}, {"layout", read}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(keysOf(c.value), (std::vector<std::string>{"device_id", "saved", "dry_run", "pages", "commands", "macros",
                                                       "variables", "diff", "lastModifiedEpochMs"}));
  EXPECT_EQ(c.value["saved"], true);
  EXPECT_EQ(c.value["commands"], 2);
  EXPECT_EQ(c.value["macros"], 1);
  const Json& diff = c.value["diff"];
  for (const char* key : {"componentsAdded", "componentsRemoved", "lostCustomValueMappings", "lostVariableId",
                          "variablesAdded", "variablesRemoved", "variablesValueOrTypeChanged", "commandsAdded",
                          "commandsRemoved", "kitCommandsRemoved"})
    EXPECT_EQ(diff[key], Json::array()) << key;
  const Json after = storedLayout();
  EXPECT_GT(after["lastModifiedEpochMs"].get<qint64>(), before);
  EXPECT_EQ(c.value["lastModifiedEpochMs"], after["lastModifiedEpochMs"]);
  read.erase("lastModifiedEpochMs");
  Json stored = after;
  stored.erase("lastModifiedEpochMs");
  EXPECT_EQ(stored, read);
}

// A saved layout's HTTP passwords go to the credential store, as the
// editor keeps them; the device store never holds one in the clear.
TEST_F(SaveLayoutTools, HttpPasswordsAreKeptOutOfTheStoredLayout) {
  auto credentials = std::make_shared<kx7::test::MemoryCredentialStore>();
  kx7::HttpConnectionManager::instance().setCredentialStore(credentials);
  putLayout(7, richLayout());
  Json layout = storedLayout();
  layout["metadata"] = {{"httpConnections",
                         {{"127.0.0.1:80",
                           {{"host", "127.0.0.1"}, {"port", 80}, {"basicAuthUsername", "admin"},
                            {"basicAuthPassword", "s3cret"}}}}}};
  const Kx7Call c = call("kx7_save_layout", {{"device_id", "7"}, {"layout", layout}});
  EXPECT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  const QString stored = store->stored(7);
  EXPECT_FALSE(stored.isEmpty());
  EXPECT_FALSE(stored.contains("s3cret")) << stored.toStdString();
  EXPECT_EQ(storedLayout()["metadata"]["httpConnections"]["127.0.0.1:80"],
            Json({{"host", "127.0.0.1"}, {"port", 80}, {"basicAuthUsername", "admin"}}));
  EXPECT_EQ(credentials->values[QStringLiteral("http:127.0.0.1:80:basicAuthPassword")], "s3cret");
  kx7::HttpConnectionManager::resetForTests();
}

TEST_F(SaveLayoutTools, KitCommandsAreKeptUnlessDroppingIsAllowed) {
  Json current = richLayout();
  current["commands"].push_back(httpCommand("kit1", {{"layoutKitId", "tv-kit"}, {"layoutKitTemplateId", "power"}}));
  current["commands"].push_back(httpCommand("plain", {{"layoutKitId", ""}}));
  putLayout(7, current);
  const Json stored = storedLayout();
  Json incoming = stored;
  incoming["commands"] = Json::array({stored["commands"][0], stored["commands"][1]});

  // Neither a text "true" nor force lifts the guard.
  for (const Json& extra : {Json::object(), Json{{"allow_drop_kit_commands", "true"}}, Json{{"force", true}}}) {
    Json args = {{"device_id", "7"}, {"layout", incoming}};
    args.update(extra);
    const Kx7Call c = call("kx7_save_layout", args);
    ASSERT_TRUE(c.isError) << extra.dump();
    EXPECT_EQ(keysOf(c.value), (std::vector<std::string>{"device_id", "saved", "rejected", "reason", "droppedKitCommands",
                                                         "brokenControls", "diff"}));
    EXPECT_EQ(c.value["saved"], false);
    EXPECT_EQ(c.value["rejected"], true);
    EXPECT_EQ(c.value["reason"],
              "save_layout refused: would drop 1 layoutKitId-stamped kit command(s). Include the full commands[] from "
              "get_layout, prefer granular tools, or set allow_drop_kit_commands:true.");
    EXPECT_EQ(c.value["droppedKitCommands"]["count"], 1);
    EXPECT_EQ(c.value["droppedKitCommands"]["commands"][0],
              Json({{"id", "kit1"}, {"name", "Cmd kit1"}, {"layoutKitId", "tv-kit"}, {"layoutKitTemplateId", "power"}}));
    EXPECT_TRUE(c.value["droppedKitCommands"].contains("hint"));
    EXPECT_EQ(storedLayout(), stored);
  }

  const Kx7Call ok = call("kx7_save_layout", {{"device_id", "7"}, {"layout", incoming}, {"allow_drop_kit_commands", true}});
  ASSERT_FALSE(ok.isError) << ok.text.toStdString();
  EXPECT_EQ(ok.value["saved"], true);
  EXPECT_EQ(ok.value["droppedKitCommands"]["count"], 1);
  EXPECT_EQ(ok.value["diff"]["kitCommandsRemoved"], Json::array({"kit1"}));
  EXPECT_EQ(ok.value["diff"]["kitCommandsRemovedDetail"][0]["id"], "kit1");
  EXPECT_EQ(ok.value["diff"]["commandsRemoved"], Json::array({"kit1", "plain"}));
  EXPECT_EQ(storedLayout()["commands"].size(), 2u);
}

TEST_F(SaveLayoutTools, UnstampedCommandMayBeDropped) {
  Json current = richLayout();
  current["commands"].push_back(httpCommand("plain", {{"layoutKitId", ""}}));
  putLayout(7, current);
  Json incoming = storedLayout();
  incoming["commands"].erase(2);
  const Kx7Call c = call("kx7_save_layout", {{"device_id", "7"}, {"layout", incoming}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_FALSE(c.value.contains("droppedKitCommands"));
  EXPECT_EQ(c.value["diff"]["commandsRemoved"], Json::array({"plain"}));
  EXPECT_EQ(c.value["diff"]["kitCommandsRemoved"], Json::array());
}

TEST_F(SaveLayoutTools, BrokenControlsAndPlaceholders) {
  putLayout(7, kx7TestLayout());
  const Json stored = storedLayout();
  Json broken = stored;
  broken["pages"][0]["components"] = Json::array(
      {Json{{"id", "d1"}, {"type", "dropdown"}, {"x", 0}, {"y", 0}, {"width", 200}, {"height", 48}}});

  const Kx7Call refused = call("kx7_save_layout", {{"device_id", "7"}, {"layout", broken}});
  ASSERT_TRUE(refused.isError);
  EXPECT_EQ(keysOf(refused.value), (std::vector<std::string>{"device_id", "saved", "rejected", "reason", "brokenControls",
                                                             "droppedKitCommands", "diff"}));
  EXPECT_EQ(refused.value["reason"],
            "save_layout refused: 1 component(s) would become on-screen Broken control placeholders. Fix them or set "
            "allow_broken_controls:true.");
  const Json& block = refused.value["brokenControls"];
  EXPECT_EQ(keysOf(block), (std::vector<std::string>{"existingPlaceholderCount", "wouldBecomeBrokenCount",
                                                     "existingPlaceholders", "wouldBecomeBroken", "hint",
                                                     "recommendReview"}));
  EXPECT_EQ(block["wouldBecomeBrokenCount"], 1);
  EXPECT_EQ(block["wouldBecomeBroken"][0]["kind"], "wouldBecomeBroken");
  EXPECT_EQ(block["wouldBecomeBroken"][0]["page_id"], "p1");
  EXPECT_EQ(block["wouldBecomeBroken"][0]["component_id"], "d1");
  EXPECT_NE(block["wouldBecomeBroken"][0]["parseError"].get<std::string>().find("requires a non-empty \"options\""),
            std::string::npos);
  EXPECT_EQ(refused.value["droppedKitCommands"], Json({{"count", 0}, {"commands", Json::array()}}));
  EXPECT_EQ(storedLayout(), stored);

  const Kx7Call allowed = call("kx7_save_layout", {{"device_id", "7"}, {"layout", broken}, {"allow_broken_controls", true}});
  ASSERT_FALSE(allowed.isError) << allowed.text.toStdString();
  EXPECT_EQ(allowed.value["brokenControls"]["wouldBecomeBrokenCount"], 1);
  EXPECT_NE(storedLayout(), stored);

  Json withPlaceholder = storedLayout();
  withPlaceholder["pages"][0]["components"] = Json::array(
      {Json{{"id", "ph"}, {"type", "placeholder"}, {"x", 0}, {"y", 0}, {"width", 50}, {"height", 50},
            {"placeholderOriginalType", "slider"}, {"placeholderParseError", "bad min"}}});
  const Kx7Call kept = call("kx7_save_layout", {{"device_id", "7"}, {"layout", withPlaceholder}});
  ASSERT_FALSE(kept.isError) << kept.text.toStdString();
  const Json& placeholders = kept.value["brokenControls"];
  EXPECT_EQ(placeholders["existingPlaceholderCount"], 1);
  EXPECT_EQ(placeholders["existingPlaceholders"][0]["kind"], "existingPlaceholder");
  EXPECT_EQ(placeholders["existingPlaceholders"][0]["onscreenLabel"], "Broken: slider");
  EXPECT_EQ(placeholders["recommendReview"], true);
  EXPECT_EQ(placeholders["hint"].get<std::string>().rfind("Existing type=placeholder stubs", 0), 0u);
}

TEST_F(SaveLayoutTools, KitRefusalWinsOverBrokenRefusal) {
  Json current = richLayout();
  current["commands"].push_back(httpCommand("kit1", {{"layoutKitId", "tv-kit"}}));
  putLayout(7, current);
  const Json stored = storedLayout();
  Json incoming = stored;
  incoming["commands"].erase(2);
  incoming["pages"][0]["components"].push_back(Json{{"id", "bad"}, {"type", "slider"}, {"x", "left"}});
  const Kx7Call c = call("kx7_save_layout", {{"device_id", "7"}, {"layout", incoming}, {"allow_broken_controls", false}});
  ASSERT_TRUE(c.isError);
  EXPECT_EQ(c.value["reason"].get<std::string>().rfind("save_layout refused: would drop 1", 0), 0u);
  EXPECT_EQ(c.value["brokenControls"]["wouldBecomeBrokenCount"], 1);
  EXPECT_EQ(storedLayout(), stored);
}

TEST_F(SaveLayoutTools, DryRunReportsAndWritesNothing) {
  Json current = richLayout();
  current["commands"].push_back(httpCommand("kit1", {{"layoutKitId", "tv-kit"}}));
  putLayout(7, current);
  // A device that does not open the kx-7 store: the preview does not care.
  DeviceItem& d = DeviceData::allDevices().front();
  d.kxId = "55";
  d.modelid = 999;
  const Json stored = storedLayout();
  Json incoming = stored;
  incoming["commands"].erase(2);
  incoming["pages"][0]["components"].push_back(Json{{"id", "bad"}, {"type", "dropdown"}, {"x", 0}, {"y", 0},
                                                    {"width", 10}, {"height", 10}, {"options", Json::array()}});
  incoming["buttonGroups"] = Json::array({Json{{"id", "g1"},
                                               {"name", "G"},
                                               {"commandTemplate", ""},
                                               {"componentIds", Json::array({"b1", "b2"})},
                                               {"indexMappings", Json::array()}}});
  const Kx7Call c = call("kx7_save_layout", {{"device_id", "7"},
                                             {"layout", incoming},
                                             {"dry_run", true},
                                             {"expected_version", 1}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  std::vector<std::string> keys = keysOf(c.value);
  const std::vector<std::string> head{"device_id", "dry_run",        "saved",              "pages",       "commands",
                                      "macros",    "variables",      "groups",             "brokenControls",
                                      "droppedKitCommands", "wouldReject", "diff", "bakedGroupIndexValues"};
  ASSERT_GE(keys.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + std::ptrdiff_t(head.size())), head);
  EXPECT_FALSE(c.value.contains("lastModifiedEpochMs"));
  EXPECT_EQ(c.value["dry_run"], true);
  EXPECT_EQ(c.value["saved"], false);
  EXPECT_EQ(c.value["wouldReject"], true);
  EXPECT_EQ(c.value["groups"], 1);
  EXPECT_EQ(c.value["droppedKitCommands"]["count"], 1);
  EXPECT_EQ(c.value["brokenControls"]["wouldBecomeBrokenCount"], 1);
  EXPECT_EQ(c.value["bakedGroupIndexValues"], Json::parse(R"([{"groupId":"g1","count":2}])"));
  EXPECT_EQ(storedLayout(), stored);
}

TEST_F(SaveLayoutTools, SoundPreviewDoesNotReject) {
  putLayout(7, richLayout());
  const Json stored = storedLayout();
  const Kx7Call c = call("kx7_save_layout", {{"device_id", "7"}, {"layout", stored}, {"dry_run", true}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["wouldReject"], false);
  EXPECT_FALSE(c.value.contains("bakedGroupIndexValues"));
  EXPECT_EQ(c.value["brokenControls"]["recommendReview"], false);
  EXPECT_FALSE(c.value["brokenControls"].contains("hint"));
  EXPECT_EQ(storedLayout(), stored);
}

TEST_F(SaveLayoutTools, BindingLintInPreviewAndSave) {
  putLayout(7, richLayout());
  const Json stored = storedLayout();
  Json ghost = stored;
  ghost["buttonGroups"] = Json::array({Json{{"id", "g"}, {"name", "G"}, {"commandTemplate", ""},
                                            {"componentIds", Json::array({"b1"})}, {"sharedCommandId", "ghost"}}});
  const Kx7Call preview = call("kx7_save_layout", {{"device_id", "7"}, {"layout", ghost}, {"dry_run", true}});
  ASSERT_FALSE(preview.isError) << preview.text.toStdString();
  EXPECT_EQ(preview.value["blunders"]["blocking"][0]["code"], "ghost_command_id");
  EXPECT_TRUE(preview.value.contains("before_done"));
  EXPECT_EQ(storedLayout(), stored);

  // A warning does not stop the save; it is reported before the stamp.
  Json suspicious = stored;
  suspicious["commands"][0]["target"] = "test";
  const Kx7Call saved = call("kx7_save_layout", {{"device_id", "7"}, {"layout", suspicious}});
  ASSERT_FALSE(saved.isError) << saved.text.toStdString();
  const std::vector<std::string> keys = keysOf(saved.value);
  ASSERT_GE(keys.size(), 2u);
  EXPECT_EQ(keys[keys.size() - 2], "blunders");
  EXPECT_EQ(keys.back(), "lastModifiedEpochMs");
  EXPECT_EQ(saved.value["blunders"]["warnings"][0]["code"], "suspicious_target");
}

TEST_F(SaveLayoutTools, BakesGroupMembersAndNormalisesTheDesignTarget) {
  putLayout(7, richLayout());
  Json incoming = storedLayout();
  incoming["pages"][0]["components"][0]["groupIndexValues"] = Json{{"index", 5}};
  incoming["buttonGroups"] = Json::array({Json{{"id", "g1"},
                                               {"name", "G"},
                                               {"commandTemplate", ""},
                                               {"componentIds", Json::array({"b1", "b2"})},
                                               {"indexMappings", Json::array()}}});
  incoming["metadata"] = Json{{"designTarget", "ipad_air"}, {"owner", "me"}};
  const Kx7Call c = call("kx7_save_layout", {{"device_id", "7"}, {"layout", incoming}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["bakedGroupIndexValues"], Json::parse(R"([{"groupId":"g1","count":1}])"));
  const Json after = storedLayout();
  EXPECT_EQ(after["pages"][0]["components"][0]["groupIndexValues"], Json({{"index", 5}}));
  EXPECT_EQ(after["pages"][0]["components"][1]["groupIndexValues"], Json({{"index", 1}}));
  EXPECT_EQ(after["metadata"]["designTarget"]["id"], "ipad_air");
  EXPECT_EQ(after["metadata"]["designTarget"]["width"], 1180.0);
  EXPECT_EQ(after["metadata"]["owner"], "me");
}

// Each refusal leaves the stored layout as it was.
TEST_F(SaveLayoutTools, RefusalsByCase) {
  putLayout(7, richLayout());
  const Json stored = storedLayout();
  auto with = [&](const std::function<void(Json&)>& edit) {
    Json layout = stored;
    edit(layout);
    return layout;
  };
  Json deep = Json::object();
  for (int i = 0; i < 200; ++i) deep = Json{{"n", deep}};
  struct Case {
    const char* name;
    Json args;
    const char* code;     // null: a plain message
    const char* message;  // the start of the message
  };
  const std::vector<Case> cases = {
      {"no device", {{"layout", stored}}, nullptr, "Missing or invalid required parameter: device_id"},
      {"numeric device", {{"device_id", 7.5}, {"layout", stored}}, nullptr,
       "Missing or invalid required parameter: device_id"},
      {"layout text", {{"device_id", "7"}, {"layout", stored.dump()}}, nullptr, "save_layout: \"layout\" must be an object"},
      {"layout list", {{"device_id", "7"}, {"layout", Json::array()}}, nullptr, "save_layout: \"layout\" must be an object"},
      {"too deep", {{"device_id", "7"}, {"layout", with([&](Json& l) { l["metadata"] = deep; })}}, "layout_too_deep",
       "save_layout: \"layout\" nests deeper than 64 levels"},
      {"unknown design target",
       {{"device_id", "7"}, {"layout", with([](Json& l) { l["metadata"] = Json{{"designTarget", "no_such"}}; })}},
       "unknown_design_target", "Unknown design target_id \"no_such\""},
      {"unknown folder",
       {{"device_id", "7"}, {"layout", with([](Json& l) { l["commands"][1]["folderId"] = "nowhere"; })}}, nullptr,
       "save_layout: command \"c2\" references unknown folderId \"nowhere\". Create the folder first with "
       "add_command_folder, or remove the folderId from the command."},
      {"page without name", {{"device_id", "7"}, {"layout", with([](Json& l) { l["pages"][0].erase("name"); })}},
       nullptr, "save_layout: layout rejected — page \"p1\": \"name\" must be a string"},
      {"group without template",
       {{"device_id", "7"},
        {"layout", with([](Json& l) { l["buttonGroups"] = Json::array({Json{{"id", "g"}, {"name", "G"}}}); })}},
       nullptr, "save_layout: layout rejected — buttonGroup \"g\": \"commandTemplate\" must be a string (got: null)"},
      {"variable without type", {{"device_id", "7"}, {"layout", with([](Json& l) { l["variables"][0].erase("type"); })}},
       nullptr, "save_layout: layout rejected — variable \"v1\": \"type\" must be a string (got: null)"},
      {"port 80.0", {{"device_id", "7"}, {"layout", with([](Json& l) { l["commands"][1]["port"] = 80.0; })}}, nullptr,
       "save_layout: layout rejected — command \"c2\": \"port\" must be an integer (got: 80.0) — send 80, not 80.0"},
      {"port text", {{"device_id", "7"}, {"layout", with([](Json& l) { l["commands"][1]["port"] = "80"; })}}, nullptr,
       "save_layout: layout rejected — command \"c2\": \"port\" must be an integer (got: 80)"},
      {"duplicate component ids",
       {{"device_id", "7"}, {"layout", with([](Json& l) { l["pages"][0]["components"][1]["id"] = "b1"; })}}, nullptr,
       "save_layout: layout rejected — page \"p1\" component \"b1\": duplicate \"id\" (first on page \"p1\")"},
      {"pages not a list", {{"device_id", "7"}, {"layout", with([](Json& l) { l["pages"] = "none"; })}}, nullptr,
       "save_layout: layout rejected — \"pages\" must be a list (got: string)"},
      {"pages of the wrong type inside", {{"device_id", "7"}, {"layout", with([](Json& l) { l["pages"][0]["id"] = 5; })}},
       nullptr, "save_layout: layout rejected — page #0: \"id\" must be a non-empty string (got: 5)"},
      {"group bound to a missing command",
       {{"device_id", "7"},
        {"layout", with([](Json& l) {
           l["buttonGroups"] = Json::array({Json{{"id", "g"}, {"name", "G"}, {"commandTemplate", ""},
                                                 {"componentIds", Json::array({"b1"})}, {"sharedCommandId", "ghost"}}});
         })}},
       "binding_blunders", "layout has blocking binding blunders"},
      {"tcp without port", {{"device_id", "7"}, {"layout", with([](Json& l) { l["commands"][1]["port"] = nullptr; })}},
       "binding_blunders", "layout has blocking binding blunders"},
      {"stale version", {{"device_id", "7"}, {"layout", stored}, {"expected_version", 999}}, "layout_conflict",
       "layout_conflict: layout changed since this mutation started (expected lastModifiedEpochMs=999"},
      {"bad version", {{"device_id", "7"}, {"layout", stored}, {"expected_version", "soon"}}, "invalid_expected_version",
       "expected_version must be a number (lastModifiedEpochMs)"},
  };
  for (const Case& c : cases) {
    const Kx7Call r = call("kx7_save_layout", c.args);
    ASSERT_TRUE(r.isError) << c.name << ": " << r.text.toStdString();
    if (c.code) {
      EXPECT_EQ(r.value["code"], c.code) << c.name;
      EXPECT_EQ(r.value["error"].get<std::string>().rfind(c.message, 0), 0u) << c.name << ": " << r.text.toStdString();
    } else {
      EXPECT_EQ(r.text.toStdString().rfind(c.message, 0), 0u) << c.name << ": " << r.text.toStdString();
    }
    EXPECT_EQ(storedLayout(), stored) << c.name;
  }
}

TEST_F(SaveLayoutTools, ManyIssuesAreCountedNotListed) {
  putLayout(7, kx7TestLayout());
  const Json stored = storedLayout();
  Json incoming = stored;
  incoming["pages"] = Json::array();
  for (int i = 0; i < 20000; ++i) incoming["pages"].push_back(Json{{"id", "p" + std::to_string(i)}});
  const Kx7Call c = call("kx7_save_layout", {{"device_id", "7"}, {"layout", incoming}});
  ASSERT_TRUE(c.isError);
  EXPECT_EQ(c.text.toStdString(),
            "save_layout: layout rejected — page \"p0\": \"name\" must be a string; page \"p1\": \"name\" must be a "
            "string; page \"p2\": \"name\" must be a string; page \"p3\": \"name\" must be a string; page \"p4\": "
            "\"name\" must be a string (+19995 more)");
  EXPECT_EQ(storedLayout(), stored);
}

TEST_F(SaveLayoutTools, SurfaceGuardAndForce) {
  putLayout(7, richLayout());
  DeviceItem& d = DeviceData::allDevices().front();
  d.kxId = "55";
  d.modelid = 999;
  const Json stored = storedLayout();
  const Kx7Call refused = call("kx7_save_layout", {{"device_id", "7"}, {"layout", stored}});
  ASSERT_TRUE(refused.isError);
  EXPECT_EQ(refused.value["code"], "non_kx7_surface");
  EXPECT_EQ(storedLayout(), stored);
  const Kx7Call forced = call("kx7_save_layout", {{"device_id", "7"}, {"layout", stored}, {"force", true}});
  ASSERT_FALSE(forced.isError) << forced.text.toStdString();
  EXPECT_EQ(forced.value["saved"], true);
}

TEST_F(SaveLayoutTools, MatchingExpectedVersionSaves) {
  putLayout(7, richLayout());
  const Json stored = storedLayout();
  const Kx7Call c = call("kx7_save_layout",
                         {{"device_id", "7"}, {"layout", stored}, {"expected_version", stored["lastModifiedEpochMs"]}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  // The answer's stamp is the next expected version.
  const Kx7Call again = call("kx7_save_layout",
                             {{"device_id", "7"}, {"layout", stored}, {"expected_version", c.value["lastModifiedEpochMs"]}});
  EXPECT_FALSE(again.isError) << again.text.toStdString();
}

// No readable current layout: nothing to diff, no kit commands to lose, and
// the write itself names the fault.
TEST_F(SaveLayoutTools, UnknownDeviceHasNothingToDiffAndFailsAtTheWrite) {
  const Kx7Call preview = call("kx7_save_layout", {{"device_id", "404"}, {"layout", kx7TestLayout()}, {"dry_run", true}});
  ASSERT_FALSE(preview.isError) << preview.text.toStdString();
  EXPECT_EQ(preview.value["diff"], Json({{"note", "No current layout to diff against (new device?)."}}));
  EXPECT_EQ(preview.value["droppedKitCommands"], Json({{"count", 0}, {"commands", Json::array()}}));
  const Kx7Call save = call("kx7_save_layout", {{"device_id", "404"}, {"layout", kx7TestLayout()}});
  ASSERT_TRUE(save.isError);
  EXPECT_EQ(save.text, "Unknown device: 404");
}

TEST_F(SaveLayoutTools, LenientRepairIsReported) {
  putLayout(7, kx7TestLayout());
  Json incoming = storedLayout();
  // No "type": the strict reader refuses the command, the lenient one skips it.
  incoming["commands"] = Json::array({Json{{"id", "c"}, {"name", "c"}, {"protocol", "http"}, {"target", "127.0.0.1"}}});
  const Kx7Call c = call("kx7_save_layout", {{"device_id", "7"}, {"layout", incoming}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(keysOf(c.value)[3], "saveWarning");
  EXPECT_EQ(c.value["saveWarning"].get<std::string>().rfind("Recovered via lenient path with ", 0), 0u);
}

// A dry run refuses what its live call refuses, with the same words: a
// version the app's readers refuse ("", "9.9.9", 5) is no "wouldReject":
// false, and a canvas side that is no number is refused by both. Nothing is
// stored either way.
TEST_F(SaveLayoutTools, ADryRunRefusesWhatTheSaveRefuses) {
  putLayout(7, richLayout());
  const Json stored = storedLayout();
  for (const UnreadLayoutCase& c : unreadLayoutCases()) {
    SCOPED_TRACE(c.name);
    const Kx7Call live = call("kx7_save_layout", {{"device_id", "7"}, {"layout", c.layout}});
    ASSERT_TRUE(live.isError) << live.text.toStdString();
    EXPECT_EQ(storedLayout(), stored);
    const Kx7Call preview = call("kx7_save_layout", {{"device_id", "7"}, {"layout", c.layout}, {"dry_run", true}});
    EXPECT_TRUE(preview.isError) << preview.text.toStdString();
    EXPECT_EQ(preview.text, live.text);
    EXPECT_EQ(storedLayout(), stored);
  }
  for (const char* version : {"9.9.9", ""}) {
    Json layout = stored;
    layout["version"] = version;
    const Kx7Call preview = call("kx7_save_layout", {{"device_id", "7"}, {"layout", layout}, {"dry_run", true}});
    EXPECT_EQ(preview.text, QStringLiteral("Layout did not pass the app deserializer: Unsupported layout version: ") +
                                QLatin1String(version));
  }
}

TEST_F(SaveLayoutTools, StorageFailuresReachTheClient) {
  putLayout(7, richLayout());
  const Json stored = storedLayout();
  for (const auto outcome : {LayoutStoreFake::Outcome::refuse, LayoutStoreFake::Outcome::raise}) {
    store->failNext(outcome);
    const Kx7Call failed = call("kx7_save_layout", {{"device_id", "7"}, {"layout", stored}});
    ASSERT_TRUE(failed.isError);
    EXPECT_EQ(failed.text, "Failed to persist layout for device 7");
    EXPECT_EQ(storedLayout(), stored);
  }
  Json wrongTop = stored;
  wrongTop["infiniteCanvasMode"] = "wide";
  const Kx7Call unreadable = call("kx7_save_layout", {{"device_id", "7"}, {"layout", wrongTop}});
  ASSERT_TRUE(unreadable.isError);
  EXPECT_EQ(unreadable.text.toStdString().rfind("Layout did not pass the app deserializer: ", 0), 0u);
  EXPECT_EQ(storedLayout(), stored);
}

}  // namespace layout_save_tools_test
}  // namespace layout_save_tools_test
}  // namespace brelo::test
