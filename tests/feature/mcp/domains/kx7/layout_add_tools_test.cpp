#include <optional>
#include <string>
#include <vector>

#include <QRegularExpression>
#include <gtest/gtest.h>

#include "common/json.h"
#include "data/device_data.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/support/forwarding_kx7_bridge.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"
#include "feature/mcp/mcp_server.h"
#include "feature/mcp/mcp_test_server.h"

namespace brelo::test {
namespace layout_add_tools_test {

// Named, not anonymous: the unity build joins these files.
namespace layout_add_tools_test {

Json button(const std::optional<std::string>& id, double x = 10, double y = 10) {
  Json c = {{"type", "button"}, {"x", x}, {"y", y}, {"width", 100}, {"height", 40}, {"text", "Go"}};
  if (id) c["id"] = *id;
  return c;
}

Json entry(const std::string& pageId, const Json& component) { return {{"page_id", pageId}, {"component", component}}; }

// p1 "Main" with one button, p2 "Second" empty.
Json twoPageLayout() {
  Json layout = kx7TestLayout(Json::array({button("b0")}));
  layout["pages"].push_back(Json{{"id", "p2"}, {"name", "Second"}, {"canvasWidth", 1920}, {"canvasHeight", 1080},
                                 {"components", Json::array()}});
  return layout;
}

std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

std::vector<std::string> componentIds(const Json& layout, std::size_t page) {
  std::vector<std::string> ids;
  for (const Json& c : layout["pages"][page]["components"]) ids.push_back(c.value("id", std::string()));
  return ids;
}

bool matchesGeneratedId(const Json& id, const char* prefix) {
  return id.is_string() &&
         QRegularExpression(QStringLiteral("^%1-[0-9a-f]{12}$").arg(QLatin1String(prefix)))
             .match(QString::fromStdString(id.get<std::string>()))
             .hasMatch();
}

// A refusal: the exact message, or with a code the structured error's code.
struct Refusal {
  const char* what;
  Json args;
  std::string expected;  // message, or code when byCode
  bool byCode = false;
};

class LayoutAddTools : public Kx7ToolsTest {
 protected:
  // Every case is refused and leaves the stored layout as it was.
  void expectRefusals(const QString& tool, const std::vector<Refusal>& cases) {
    for (const Refusal& r : cases) {
      SCOPED_TRACE(r.what);
      const std::string before = storedLayout().dump();
      const Kx7Call c = call(tool, r.args);
      EXPECT_TRUE(c.isError) << c.text.toStdString();
      if (r.byCode)
        EXPECT_EQ(c.value.is_object() ? c.value.value("code", std::string()) : std::string(), r.expected)
            << c.text.toStdString();
      else
        EXPECT_EQ(c.text.toStdString(), r.expected);
      EXPECT_EQ(storedLayout().dump(), before);
    }
  }
};

// --- kx7_add_page ---

TEST_F(LayoutAddTools, FirstPageReplacesTheEmptyDefaultPage) {
  const Kx7Call c = call(QStringLiteral("kx7_add_page"),
                         {{"device_id", "7"}, {"name", "Lobby"}, {"response_format", "detailed"}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(keysOf(c.value),
            (std::vector<std::string>{"device_id", "page_id", "dry_run", "saved", "addedPage", "replacedDefaultPage",
                                      "layoutCanvasSynced", "next", "response_format", "lastModifiedEpochMs"}));
  EXPECT_TRUE(matchesGeneratedId(c.value["page_id"], "page")) << c.value["page_id"];
  EXPECT_EQ(c.value["replacedDefaultPage"], true);
  EXPECT_EQ(c.value["layoutCanvasSynced"], true);
  EXPECT_EQ(c.value["saved"], true);
  EXPECT_EQ(c.value["next"], "Use page_id with kx7_batch_add_commands / kx7_create_component_grid / kx7_compose_matrix_page.");
  EXPECT_EQ(c.value["addedPage"], (Json{{"id", c.value["page_id"]}, {"name", "Lobby"}, {"canvasWidth", 1920.0},
                                        {"canvasHeight", 1080.0}, {"components", Json::array()}}));
  const Json stored = storedLayout();
  ASSERT_EQ(stored["pages"].size(), 1u);
  EXPECT_EQ(stored["pages"][0]["id"], c.value["page_id"]);
  EXPECT_EQ(stored["pages"][0]["name"], "Lobby");
  EXPECT_EQ(stored["lastModifiedEpochMs"], c.value["lastModifiedEpochMs"]);
}

TEST_F(LayoutAddTools, PageBesideAUsedPageOneTakesTheLayoutCanvas) {
  Json layout = kx7TestLayout(Json::array({button("b0")}));
  layout["pages"][0]["name"] = "Page 1";
  layout["canvasWidth"] = 1280;
  layout["canvasHeight"] = 800;
  putLayout(7, layout);
  const Kx7Call c = call(QStringLiteral("kx7_add_page"), {{"device_id", "7"}, {"name", "Second"}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(keysOf(c.value),
            (std::vector<std::string>{"device_id", "page_id", "name", "canvasWidth", "canvasHeight", "dry_run", "saved",
                                      "replacedDefaultPage", "next", "response_format", "steer", "lastModifiedEpochMs"}));
  EXPECT_EQ(c.value["canvasWidth"], 1280.0);
  EXPECT_EQ(c.value["canvasHeight"], 800.0);
  EXPECT_EQ(c.value["replacedDefaultPage"], false);
  EXPECT_EQ(c.value["next"], "Bind wires with kx7_batch_add_commands then kx7_create_component_grid (or kx7_compose_matrix_page).");
  const Json stored = storedLayout();
  ASSERT_EQ(stored["pages"].size(), 2u);
  EXPECT_EQ(stored["pages"][0]["id"], "p1");
  EXPECT_EQ(stored["pages"][1]["canvasWidth"], 1280.0);
  // The root already had a size and there are now two pages.
  EXPECT_EQ(stored["canvasWidth"], 1280.0);

  const Kx7Call sized = call(QStringLiteral("kx7_add_page"), {{"device_id", "7"}, {"name", "Wide"}, {"canvas_width", 3840},
                                                              {"response_format", "detailed"}});
  EXPECT_EQ(sized.value["layoutCanvasSynced"], false);
  EXPECT_EQ(sized.value["addedPage"]["canvasWidth"], 3840);
  EXPECT_EQ(sized.value["addedPage"]["canvasHeight"], 800.0);
}

TEST_F(LayoutAddTools, PageDryRunSavesNothing) {
  putLayout(7, twoPageLayout());
  const std::string before = storedLayout().dump();
  for (const char* format : {"concise", "detailed"}) {
    SCOPED_TRACE(format);
    const Kx7Call c = call(QStringLiteral("kx7_add_page"),
                           {{"device_id", "7"}, {"name", "Draft"}, {"dry_run", true}, {"response_format", format}});
    ASSERT_FALSE(c.isError) << c.text.toStdString();
    EXPECT_EQ(c.value["dry_run"], true);
    EXPECT_EQ(c.value["saved"], false);
    EXPECT_EQ(c.value["next"], format == std::string("concise")
                                   ? "Re-run with dry_run:false to persist this page."
                                   : "Re-run with dry_run:false (or omit dry_run) to persist this page.");
    EXPECT_EQ(c.value["lastModifiedEpochMs"], 1000);
    EXPECT_EQ(storedLayout().dump(), before);
  }
  // Only a boolean is a switch: the text "true" is refused, nothing saved.
  const Kx7Call unreadable =
      call(QStringLiteral("kx7_add_page"), {{"device_id", "7"}, {"name", "Kept"}, {"dry_run", "true"}});
  EXPECT_EQ(unreadable.value["error"], "kx7_add_page: \"dry_run\" must be a boolean (got: string)");
  EXPECT_EQ(storedLayout().dump(), before);
  const Kx7Call saved = call(QStringLiteral("kx7_add_page"), {{"device_id", "7"}, {"name", "Kept"}, {"dry_run", false}});
  EXPECT_EQ(saved.value["saved"], true);
  EXPECT_EQ(storedLayout()["pages"].size(), 3u);
}

TEST_F(LayoutAddTools, PageDesignTarget) {
  putLayout(7, twoPageLayout());
  Kx7Call c = call(QStringLiteral("kx7_add_page"), {{"device_id", "7"}, {"name", "Tablet"}, {"target_id", "ipad_9_7"}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["designTargetSet"], true);
  EXPECT_EQ(storedLayout()["metadata"]["designTarget"]["id"], "ipad_9_7");
  // A target id that is no text is ignored.
  c = call(QStringLiteral("kx7_add_page"), {{"device_id", "7"}, {"name", "Other"}, {"target_id", 5}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_FALSE(c.value.contains("designTargetSet"));
}

TEST_F(LayoutAddTools, PageRefusalsSaveNothing) {
  putLayout(7, twoPageLayout());
  const Json base = {{"device_id", "7"}, {"name", "New"}};
  const auto with = [&](const Json& extra) {
    Json args = base;
    args.update(extra);
    return args;
  };
  expectRefusals(QStringLiteral("kx7_add_page"),
                 {
                     {"no name", {{"device_id", "7"}}, "Missing or invalid required parameter: name"},
                     {"numeric name", with({{"name", 3}}), "Missing or invalid required parameter: name"},
                     {"zero width", with({{"canvas_width", 0}}), "add_page: canvas dimensions must be > 0"},
                     {"negative height", with({{"canvas_height", -5}}), "add_page: canvas dimensions must be > 0"},
                     {"text width", with({{"canvas_width", "wide"}}), "add_page: canvas_width must be a number"},
                     {"boolean height", with({{"canvas_height", true}}), "add_page: canvas_height must be a number"},
                     {"unknown target", with({{"target_id", "no_such_screen"}}), "unknown_design_target", true},
                     // Checked before the write, not after it.
                     {"bad response format", with({{"response_format", "full"}}),
                      "response_format must be \"concise\" or \"detailed\" (got: full)"},
                     {"stale version", with({{"expected_version", 999}}), "layout_conflict", true},
                     {"version of no number", with({{"expected_version", "soon"}}), "invalid_expected_version", true},
                 });
}

// Binding findings ride on both answer forms, scoped to the new page; a
// warning (a TCP command without a port) does not stop the save.
TEST_F(LayoutAddTools, PageAnswersCarryBindingFindings) {
  Json layout = twoPageLayout();
  layout["commands"] = Json::array({Json{{"id", "c1"}, {"name", "Power"}, {"protocol", "tcp"}, {"target", "127.0.0.1"},
                                         {"type", "custom"}, {"payloadString", "PWR"}}});
  putLayout(7, layout);
  std::size_t pages = storedLayout()["pages"].size();
  for (const char* format : {"concise", "detailed"}) {
    SCOPED_TRACE(format);
    const Kx7Call c = call(QStringLiteral("kx7_add_page"),
                           {{"device_id", "7"}, {"name", "Warned"}, {"response_format", format}});
    ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
    EXPECT_EQ(c.value["saved"], true);
    EXPECT_EQ(storedLayout()["pages"].size(), ++pages);
    ASSERT_TRUE(c.value["blunders"].is_object()) << c.text.toStdString();
    EXPECT_FALSE(c.value["blunders"].contains("blocking"));
    EXPECT_EQ(c.value["blunders"]["warnings"][0]["code"], "tcp_missing_port") << c.value["blunders"];
    EXPECT_EQ(c.value["blunders"]["expandArgs"]["page_id"], c.value["page_id"]);
    EXPECT_EQ(keysOf(c.value).back(), "lastModifiedEpochMs");
  }
}

// --- kx7_add_component ---

TEST_F(LayoutAddTools, ComponentIdsGivenOrGenerated) {
  putLayout(7, twoPageLayout());
  struct IdCase {
    const char* what;
    std::optional<Json> id;
    std::optional<std::string> kept;  // none: a generated id
  };
  const IdCase cases[] = {{"absent", std::nullopt, std::nullopt},
                          {"empty", Json(""), std::nullopt},
                          {"numeric", Json(5), std::nullopt},
                          {"text", Json("A"), "A"}};
  for (const IdCase& k : cases) {
    SCOPED_TRACE(k.what);
    Json component = button(std::nullopt);
    if (k.id) component["id"] = *k.id;
    const Kx7Call c =
        call(QStringLiteral("kx7_add_component"), {{"device_id", "7"}, {"page_id", "p2"}, {"component", component}});
    ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
    const Json& id = c.value["addedComponent"]["id"];
    if (k.kept)
      EXPECT_EQ(id, *k.kept);
    else
      EXPECT_TRUE(matchesGeneratedId(id, "cmp")) << id;
    EXPECT_EQ(componentIds(storedLayout(), 1).back(), id.get<std::string>());
  }
}

TEST_F(LayoutAddTools, ComponentBindsItsOwnVariableAndAlwaysSaves) {
  putLayout(7, twoPageLayout());
  // add_component has no preview: a dry run asked of it is refused, nothing saved.
  const Json before = storedLayout();
  const Kx7Call asked = call(QStringLiteral("kx7_add_component"),
                             {{"device_id", "7"}, {"page_id", "p1"}, {"component", button("go")}, {"dry_run", true}});
  EXPECT_EQ(asked.value["error"],
            "kx7_add_component: \"dry_run\" is not supported: this tool has no dry run (nothing was changed)");
  EXPECT_EQ(storedLayout(), before);
  const Kx7Call c = call(QStringLiteral("kx7_add_component"),
                           {{"device_id", "7"}, {"page_id", "p1"}, {"component", button("go")}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(keysOf(c.value), (std::vector<std::string>{"device_id", "page_id", "addedComponent", "variableId",
                                                        "lastModifiedEpochMs"}));
  EXPECT_EQ(c.value["variableId"], "go");
  EXPECT_EQ(c.value["addedComponent"]["variableId"], "go");
  const Json stored = storedLayout();
  EXPECT_EQ(componentIds(stored, 0), (std::vector<std::string>{"b0", "go"}));
  ASSERT_EQ(stored["variables"].size(), 1u);
  EXPECT_EQ(stored["variables"][0]["id"], "go");
  EXPECT_EQ(stored["variables"][0]["pageId"], "p1");
  EXPECT_EQ(stored["lastModifiedEpochMs"], c.value["lastModifiedEpochMs"]);
  EXPECT_NE(stored["lastModifiedEpochMs"], 1000);
}

TEST_F(LayoutAddTools, ComponentRefusalsSaveNothing) {
  putLayout(7, twoPageLayout());
  const auto args = [](const Json& component, const char* page = "p1") {
    return Json{{"device_id", "7"}, {"page_id", page}, {"component", component}};
  };
  Json placeholder = button("ph");
  placeholder["type"] = "placeholder";
  Json flat = button("flat");
  flat["width"] = 0;
  Json bogus = button("x");
  bogus["type"] = "bogus";
  Json unreadable = {{"type", "slider"}, {"x", 1}, {"y", 1}, {"width", 10}, {"height", 10}, {"text", Json::array()}};
  Json stale = args(button("late"));
  stale["expected_version"] = 1;
  expectRefusals(
      QStringLiteral("kx7_add_component"),
      {
          {"no page id", {{"device_id", "7"}, {"component", button("a")}}, "Missing or invalid required parameter: page_id"},
          {"no component", {{"device_id", "7"}, {"page_id", "p1"}}, "add_component: \"component\" must be an object"},
          {"component list", args(Json::array({button("a")})), "add_component: \"component\" must be an object"},
          {"component text", args("button"), "add_component: \"component\" must be an object"},
          {"unknown page", args(button("a"), "zz"), "Unknown page \"zz\" on device 7"},
          {"placeholder", args(placeholder),
           "type \"placeholder\" is rejected on add — it deserializes as an on-screen Broken control. Use type \"text\" for static notes."},
          {"zero width", args(flat), "Component width/height must be > 0"},
          {"unknown type", args(bogus),
           "Component \"type\" must be one of: button, dropdown, dropdownWithLabel, radioGroup, toggleButton, toggleGroup, "
           "text, image, rtsp, slider, pageJumpButton, pageJumpDropdown, popupMenu, devicePanelButton, placeholder (got: bogus)"},
          {"reader refuses", args(unreadable),
           "Component rejected: Type error: \"label\" must be a text or null, got array"},
          {"stale version", stale, "layout_conflict", true},
      });
}

// The stream player drops options and URL schemes outside its allow-lists;
// the answer names each refused entry and the stored component lacks it.
TEST_F(LayoutAddTools, StreamEntriesOutsideTheAllowListsAreNamed) {
  putLayout(7, twoPageLayout());
  const Json stream = {{"id", "cam"},
                       {"type", "rtsp"},
                       {"x", 0},
                       {"y", 0},
                       {"width", 320},
                       {"height", 180},
                       {"mpvOptions", "script=/tmp/run.lua\nhwdec=auto"},
                       {"streamUrlByValue", {{"0", "file:///etc/passwd"}, {"1", "rtsp://127.0.0.1/live"}}}};
  const auto expectScreened = [](const Json& added, const Json& notes) {
    std::vector<std::string> keys;
    for (const Json& n : notes) keys.push_back(n.value("key", std::string()));
    EXPECT_NE(std::find(keys.begin(), keys.end(), "mpvOptions.script"), keys.end()) << notes;
    EXPECT_NE(std::find(keys.begin(), keys.end(), "streamUrlByValue.0"), keys.end()) << notes;
    EXPECT_EQ(added["streamUrlByValue"], (Json{{"1", "rtsp://127.0.0.1/live"}}));
    EXPECT_EQ(added["mpvOptions"].get<std::string>().find("script"), std::string::npos) << added["mpvOptions"];
  };
  const Kx7Call one =
      call(QStringLiteral("kx7_add_component"), {{"device_id", "7"}, {"page_id", "p1"}, {"component", stream}});
  ASSERT_FALSE(one.isError || one.rpcError) << one.text.toStdString();
  expectScreened(one.value["addedComponent"], one.value["ignoredKeys"]);
  expectScreened(storedLayout()["pages"][0]["components"].back(), one.value["ignoredKeys"]);

  Json second = stream;
  second["id"] = "cam2";
  const Kx7Call batch = call(QStringLiteral("kx7_batch_add_components"),
                             {{"device_id", "7"}, {"components", {entry("p2", second)}}});
  ASSERT_FALSE(batch.isError) << batch.text.toStdString();
  expectScreened(batch.value["added"][0]["addedComponent"], batch.value["added"][0]["ignoredKeys"]);
  expectScreened(storedLayout()["pages"][1]["components"].back(), batch.value["added"][0]["ignoredKeys"]);
}

TEST_F(LayoutAddTools, DeeplyNestedComponentValuesAreDropped) {
  putLayout(7, twoPageLayout());
  Json deep = Json::array();
  for (int i = 0; i < 240; ++i) deep = Json::array({std::move(deep)});
  Json component = button("deep");
  component["customValueMappings"] = Json{{"k", deep}};
  component["extraState"] = deep;
  const Kx7Call c =
      call(QStringLiteral("kx7_add_component"), {{"device_id", "7"}, {"page_id", "p1"}, {"component", component}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_FALSE(c.value["addedComponent"].contains("extraState"));
  EXPECT_FALSE(c.value["addedComponent"].contains("customValueMappings"));
  const Json stored = storedLayout()["pages"][0]["components"].back();
  EXPECT_EQ(stored["id"], "deep");
  EXPECT_FALSE(stored.contains("extraState"));
}

// --- kx7_batch_add_components ---

TEST_F(LayoutAddTools, BatchAddsInEntryOrderInOneSave) {
  putLayout(7, twoPageLayout());
  const Json image = {{"id", "img"}, {"type", "image"}, {"x", 0}, {"y", 100}, {"width", 64}, {"height", 64}};
  const Json label = {{"id", "lbl"}, {"type", "text"}, {"x", 0}, {"y", 0}, {"width", 200}, {"height", 30}, {"text", "Hi"}};
  const Kx7Call c = call(QStringLiteral("kx7_batch_add_components"),
                         {{"device_id", "7"},
                          {"components", {entry("p1", button("a")), entry("p2", label), entry("p1", image),
                                          entry("p1", button(std::nullopt, 300))}}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(keysOf(c.value), (std::vector<std::string>{"device_id", "dry_run", "saved", "addedCount",
                                                        "autoCreatedVariableIds", "added", "lastModifiedEpochMs"}));
  EXPECT_EQ(c.value["addedCount"], 4);
  const std::string generated = c.value["added"][3]["addedComponent"]["id"].get<std::string>();
  EXPECT_TRUE(matchesGeneratedId(generated, "cmp"));
  EXPECT_EQ(c.value["autoCreatedVariableIds"], Json::array({"a", "lbl", generated}));
  EXPECT_EQ(keysOf(c.value["added"][1]), (std::vector<std::string>{"page_id", "addedComponent", "variableId"}));
  EXPECT_FALSE(c.value["added"][2].contains("variableId"));

  const Json stored = storedLayout();
  EXPECT_EQ(componentIds(stored, 0), (std::vector<std::string>{"b0", "a", "img", generated}));
  EXPECT_EQ(componentIds(stored, 1), (std::vector<std::string>{"lbl"}));
  EXPECT_EQ(stored["variables"].size(), 3u);
  EXPECT_EQ(stored["lastModifiedEpochMs"], c.value["lastModifiedEpochMs"]);
}

// A preview runs every entry against the working copy exactly as a save
// does: later entries see the earlier ones' variables.
TEST_F(LayoutAddTools, BatchDryRunAnswersWhatTheSaveWould) {
  putLayout(7, twoPageLayout());
  Json first = button("one");
  first["variableId"] = "shared";
  Json second = button("two", 200);
  second["variableId"] = "shared";
  const Json components = {entry("p1", first), entry("p2", second), entry("p1", button("three", 400))};
  const std::string before = storedLayout().dump();

  const Kx7Call dry = call(QStringLiteral("kx7_batch_add_components"),
                           {{"device_id", "7"}, {"components", components}, {"dry_run", true}});
  ASSERT_FALSE(dry.isError) << dry.text.toStdString();
  EXPECT_EQ(dry.value["saved"], false);
  EXPECT_EQ(dry.value["next"], "Re-run with dry_run:false (or omit dry_run) to persist these components.");
  EXPECT_EQ(dry.value["lastModifiedEpochMs"], 1000);
  EXPECT_EQ(storedLayout().dump(), before);

  const Kx7Call real = call(QStringLiteral("kx7_batch_add_components"), {{"device_id", "7"}, {"components", components}});
  ASSERT_FALSE(real.isError) << real.text.toStdString();
  EXPECT_EQ(real.value["autoCreatedVariableIds"], Json::array({"shared", "shared", "three"}));
  Json preview = dry.value;
  Json saved = real.value;
  for (const char* key : {"dry_run", "saved", "next", "lastModifiedEpochMs"}) {
    preview.erase(key);
    saved.erase(key);
  }
  EXPECT_EQ(preview.dump(), saved.dump());
  // One variable for the two buttons that share it.
  EXPECT_EQ(storedLayout()["variables"].size(), 2u);
}

TEST_F(LayoutAddTools, BatchCapIs512Entries) {
  putLayout(7, twoPageLayout());
  Json full = Json::array();
  for (int i = 0; i < 512; ++i) full.push_back(entry("p2", button("n" + std::to_string(i), (i % 16) * 110, (i / 16) * 30)));
  const Kx7Call c = call(QStringLiteral("kx7_batch_add_components"), {{"device_id", "7"}, {"components", full}});
  ASSERT_FALSE(c.isError) << c.text.toStdString().substr(0, 300);
  EXPECT_EQ(c.value["addedCount"], 512);
  EXPECT_EQ(storedLayout()["pages"][1]["components"].size(), 512u);

  Json over = full;
  over.push_back(entry("p2", button("last")));
  // Refused before the layout is read: even an unknown device gets the cap.
  expectRefusals(QStringLiteral("kx7_batch_add_components"),
                 {{"513 entries", {{"device_id", "7"}, {"components", over}},
                   "batch_add_components: refusing 513 components (max 512)"},
                  {"513 entries, unknown device", {{"device_id", "99"}, {"components", over}},
                   "batch_add_components: refusing 513 components (max 512)"}});
}

TEST_F(LayoutAddTools, BatchRefusalsSaveNothing) {
  putLayout(7, twoPageLayout());
  const auto batch = [](const Json& components) { return Json{{"device_id", "7"}, {"components", components}}; };
  const Json ok = entry("p1", button("ok1"));
  Json flat = button("flat");
  flat["height"] = 0;
  const Json unreadable = {{"type", "slider"}, {"x", 1}, {"y", 1}, {"width", 10}, {"height", 10}, {"text", Json::array()}};
  Json stale = batch(Json::array({ok}));
  stale["expected_version"] = 1;
  Json staleOther = batch(Json::array({ok}));
  staleOther["expected_last_modified_ms"] = 1001;
  const char* kNotAList = "batch_add_components: \"components\" must be a non-empty array";
  expectRefusals(
      QStringLiteral("kx7_batch_add_components"),
      {
          {"no device", {{"components", Json::array({ok})}}, "Missing or invalid required parameter: device_id"},
          {"no components", {{"device_id", "7"}}, kNotAList},
          {"empty list", batch(Json::array()), kNotAList},
          {"an object", batch(Json::object({{"page_id", "p1"}})), kNotAList},
          {"bare component list", batch(Json::array({"x"})), "batch_add_components: components[0] must be an object"},
          {"unknown page at 3", batch(Json::array({ok, entry("p2", button("ok2")), entry("p1", button("ok3")), entry("zz", button("z"))})),
           "batch_add_components: unknown page \"zz\" (components[3])"},
          {"entry without page", batch(Json::array({ok, Json{{"component", button("q")}}})),
           "batch_add_components: components[1] needs page_id"},
          {"numeric page id", batch(Json::array({Json{{"page_id", 1}, {"component", button("q")}}})),
           "batch_add_components: components[0] needs page_id"},
          {"empty page id", batch(Json::array({entry("", button("q"))})), "batch_add_components: components[0] needs page_id"},
          {"no component", batch(Json::array({ok, Json{{"page_id", "p1"}}})), "batch_add_components: components[1] needs component object"},
          {"component list", batch(Json::array({entry("p1", Json::array())})), "batch_add_components: components[0] needs component object"},
          {"validator", batch(Json::array({ok, entry("p1", flat)})), "batch_add_components: components[1]: Component width/height must be > 0"},
          {"reader", batch(Json::array({entry("p1", unreadable)})),
           "batch_add_components: components[0] rejected: Type error: \"label\" must be a text or null, got array"},
          {"stale version", stale, "layout_conflict", true},
          {"stale version, other key", staleOther, "layout_conflict", true},
      });
}

// The component tools answer in one shape: a response format, even one
// add_page would refuse, neither fails them nor shortens their answer.
TEST_F(LayoutAddTools, ComponentToolsIgnoreTheResponseFormat) {
  putLayout(7, twoPageLayout());
  int n = 0;
  for (const char* format : {"full", "concise", "detailed"}) {
    const std::string id = "rf" + std::to_string(n++);
    const Json one = {{"device_id", "7"}, {"page_id", "p2"}, {"component", button(id)}, {"response_format", format}};
    const Json many = {{"device_id", "7"}, {"components", {entry("p2", button(id + "b"))}}, {"response_format", format}};
    for (const auto& [tool, args] :
         {std::pair{"kx7_add_component", one}, std::pair{"kx7_batch_add_components", many}}) {
      SCOPED_TRACE(std::string(tool) + " " + format);
      const Kx7Call c = call(QString::fromLatin1(tool), args);
      ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
      EXPECT_FALSE(c.value.contains("response_format"));
      EXPECT_FALSE(c.value.contains("steer"));
      EXPECT_EQ(keysOf(c.value).back(), "lastModifiedEpochMs");
      EXPECT_EQ(c.value["lastModifiedEpochMs"], storedLayout()["lastModifiedEpochMs"]);
    }
  }
  EXPECT_EQ(componentIds(storedLayout(), 1),
            (std::vector<std::string>{"rf0", "rf0b", "rf1", "rf1b", "rf2", "rf2b"}));
}

TEST_F(LayoutAddTools, WritesToOtherSurfacesNeedForce) {
  DeviceItem& other = putDevice(8);
  other.modelid = 999;
  other.kxId = "12";
  putLayout(8, twoPageLayout());
  const std::string before = storedLayout(8).dump();
  const Json pageArgs = {{"device_id", "8"}, {"name", "Forced"}};
  const Json batchArgs = {{"device_id", "8"}, {"components", {entry("p1", button("f"))}}};
  for (const auto& [tool, args] : {std::pair{"kx7_add_page", pageArgs}, std::pair{"kx7_batch_add_components", batchArgs}}) {
    SCOPED_TRACE(tool);
    Kx7Call c = call(QString::fromLatin1(tool), args);
    EXPECT_TRUE(c.isError);
    EXPECT_EQ(c.value.value("code", std::string()), "non_kx7_surface") << c.text.toStdString();
    EXPECT_EQ(storedLayout(8).dump(), before);
    // A preview skips the surface check.
    Json preview = args;
    preview["dry_run"] = true;
    EXPECT_FALSE(call(QString::fromLatin1(tool), preview).isError);
  }
  Json forced = batchArgs;
  forced["force"] = true;
  const Kx7Call c = call(QStringLiteral("kx7_batch_add_components"), forced);
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(componentIds(storedLayout(8), 0), (std::vector<std::string>{"b0", "f"}));
}

// --- two writers on one layout ---

// The app bridge with one layout read held at a gate.
class HeldReadBridge final : public ForwardingKx7Bridge {
 public:
  explicit HeldReadBridge(Kx7McpBridge& inner) : ForwardingKx7Bridge(inner) {}
  int holdRead = 0;  // the read (counting from 1) that waits at the gate
  int reads = 0;
  bool held = false;
  ManualGate gate;

  QCoro::Task<QString> getLayoutJson(QString deviceId) override {
    if (++reads == holdRead) {
      held = true;
      co_await gate.wait();
    }
    const QString text = co_await m_inner.getLayoutJson(deviceId);
    co_return text;
  }
};

class LayoutAddTwoWriters : public Kx7ToolsTest {
 protected:
  void SetUp() override {
    Kx7ToolsTest::SetUp();
    held = std::make_unique<HeldReadBridge>(*bridge);
    heldServer = std::make_unique<McpServer>(QStringLiteral("Test"));
    mcp::_registerLayoutAddTools(*heldServer, *held);
    putLayout(7, twoPageLayout());
  }
  void TearDown() override {
    heldServer.reset();
    held.reset();
    Kx7ToolsTest::TearDown();
  }
  QCoro::Task<std::vector<Json>> addOne(const std::string& id) {
    const Json request = {{"jsonrpc", "2.0"},
                          {"id", id},
                          {"method", "tools/call"},
                          {"params",
                           {{"name", "kx7_batch_add_components"},
                            {"arguments", {{"device_id", "7"}, {"components", {entry("p1", button(id))}}}}}}};
    return heldServer->handle({request});
  }
  static Json resultOf(const std::vector<Json>& answers) {
    return answers.size() == 1 ? answers.front().value("result", Json()) : Json();
  }
  std::unique_ptr<HeldReadBridge> held;
  std::unique_ptr<McpServer> heldServer;
};

TEST_F(LayoutAddTwoWriters, CallsOnOneDeviceRunOneAfterTheOther) {
  held->holdRead = 1;
  auto first = addOne("first");
  auto second = addOne("second");
  ASSERT_TRUE(waitUntil([&] { return held->held; }));
  // The second call waits for the device before it reads anything.
  EXPECT_EQ(held->reads, 1);
  held->gate.open();
  const Json a = resultOf(run(std::move(first)));
  const Json b = resultOf(run(std::move(second)));
  EXPECT_FALSE(a.value("isError", false)) << a.dump();
  EXPECT_FALSE(b.value("isError", false)) << b.dump();
  EXPECT_EQ(componentIds(storedLayout(), 0), (std::vector<std::string>{"b0", "first", "second"}));
}

TEST_F(LayoutAddTwoWriters, AnOutsideWriteBetweenReadAndCommitWins) {
  held->holdRead = 2;  // the commit's check of the stored version
  auto adding = addOne("mine");
  ASSERT_TRUE(waitUntil([&] { return held->held; }));
  Json outside = twoPageLayout();
  outside["lastModifiedEpochMs"] = 5000;
  outside["pages"][0]["components"].push_back(button("editor"));
  putLayout(7, outside);
  held->gate.open();
  const Json result = resultOf(run(std::move(adding)));
  EXPECT_TRUE(result.value("isError", false)) << result.dump();
  EXPECT_EQ(result.value("structuredContent", Json()).value("code", std::string()), "layout_conflict") << result.dump();
  EXPECT_EQ(componentIds(storedLayout(), 0), (std::vector<std::string>{"b0", "editor"}));
}

// A bridge without its own whole-layout read answers from the text read and
// the device row.
TEST_F(LayoutAddTwoWriters, LayoutMapFromTextAndRow) {
  const Kx7LayoutMap stored = run(held->getLayoutMap(QStringLiteral("7")));
  EXPECT_EQ(stored.layout.dump(), storedLayout().dump());
  EXPECT_TRUE(stored.hasStoredLayout);
  putDevice(9);
  const Kx7LayoutMap empty = run(held->getLayoutMap(QStringLiteral("9")));
  EXPECT_FALSE(empty.hasStoredLayout);
  EXPECT_EQ(empty.layout["pages"].size(), 1u);
  EXPECT_EQ(run(bridge->getLayoutMap(QStringLiteral("9"))).hasStoredLayout, false);
  EXPECT_EQ(run(bridge->getLayoutMap(QStringLiteral("7"))).layout.dump(), storedLayout().dump());
}

}  // namespace layout_add_tools_test
}  // namespace layout_add_tools_test
}  // namespace brelo::test
