#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace compose_tools_test {

namespace compose_tools_test {

using ComposeTools = Kx7ToolsTest;

const QString kCompose = QStringLiteral("kx7_compose_matrix_page");

// A fresh layout: one empty page as a new document has it.
Json blankLayout() {
  Json layout = kx7TestLayout();
  layout["canvasWidth"] = 1024;
  layout["canvasHeight"] = 768;
  layout["pages"][0] = Json{{"id", "p0"}, {"name", "Page 1"}, {"canvasWidth", 1024}, {"canvasHeight", 768},
                            {"components", Json::array()}};
  return layout;
}

const Json* byId(const Json& components, const std::string& id) {
  for (const Json& c : components)
    if (c.value("id", std::string()) == id) return &c;
  return nullptr;
}

double num(const Json& v) { return v.get<double>(); }

struct Box {
  double x, y, w, h;
};
void expectBox(const Json& c, Box b, const std::string& what) {
  EXPECT_EQ(num(c["x"]), b.x) << what;
  EXPECT_EQ(num(c["y"]), b.y) << what;
  EXPECT_EQ(num(c["width"]), b.w) << what;
  EXPECT_EQ(num(c["height"]), b.h) << what;
}

TEST_F(ComposeTools, DefaultPolishedPageReplacesTheBlankFirstPage) {
  DeviceItem& d = putDevice(8);
  d.ipaddr = "127.0.0.9";
  putLayout(8, blankLayout());
  const Kx7Call c = call(kCompose, {{"device_id", "8"}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  const Json& a = c.value;
  EXPECT_EQ(a["createdPage"], true);
  EXPECT_EQ(a["pageName"], "Source Select");
  EXPECT_EQ(a["style"], "polished");
  EXPECT_EQ(a["chromeCount"], 7);
  EXPECT_EQ(a["seededCount"], 4);
  EXPECT_EQ(a["target"], "127.0.0.9");
  EXPECT_EQ(a["port"], 5000);
  EXPECT_EQ(num(a["cellWidth"]), 360);
  EXPECT_EQ(num(a["cellHeight"]), 88);
  EXPECT_EQ(a["cellSizeAuto"], false);
  expectBox(a["bounds"], {64, 208, 744, 196}, "bounds");
  EXPECT_EQ(a["response_format"], "concise");
  EXPECT_EQ(a.items().begin().key(), "device_id");
  EXPECT_TRUE(a.contains("lastModifiedEpochMs"));
  std::string last;
  for (auto it = a.begin(); it != a.end(); ++it) last = it.key();
  EXPECT_EQ(last, "lastModifiedEpochMs");

  const Json stored = storedLayout(8);
  EXPECT_EQ(stored["lastModifiedEpochMs"], a["lastModifiedEpochMs"]);
  ASSERT_EQ(stored["pages"].size(), 1u);
  const Json& page = stored["pages"][0];
  EXPECT_EQ(page["id"], a["page_id"]);
  EXPECT_EQ(page["name"], "Source Select");
  EXPECT_EQ(num(page["canvasWidth"]), 1920);
  EXPECT_EQ(num(page["canvasHeight"]), 1080);
  EXPECT_EQ(num(stored["canvasWidth"]), 1920);
  EXPECT_EQ(num(stored["canvasHeight"]), 1080);
  EXPECT_EQ(stored["metadata"]["designTarget"]["id"], "pc_1080");

  // The one shared command.
  ASSERT_EQ(stored["commands"].size(), 1u);
  const Json& cmd = stored["commands"][0];
  EXPECT_EQ(cmd["id"], a["command_id"]);
  EXPECT_EQ(cmd["name"], "route");
  EXPECT_EQ(cmd["protocol"], "tcp");
  EXPECT_EQ(cmd["target"], "127.0.0.9");
  EXPECT_EQ(cmd["port"], 5000);
  EXPECT_EQ(cmd["payloadString"], "OUT={{selectedValue}}");

  // The cells: themed, labelled from 1, seeded to the first option.
  const Box cells[] = {{64, 208, 360, 88}, {448, 208, 360, 88}, {64, 316, 360, 88}, {448, 316, 360, 88}};
  ASSERT_EQ(a["componentIds"].size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const Json* cell = byId(page["components"], a["componentIds"][i].get<std::string>());
    ASSERT_NE(cell, nullptr);
    expectBox(*cell, cells[i], "cell " + std::to_string(i));
    EXPECT_EQ((*cell)["type"], "dropdownWithLabel");
    EXPECT_EQ((*cell)["label"], "HDMI Out " + std::to_string(i + 1));
    EXPECT_EQ((*cell)["displayLabels"], Json({"HDMI 1", "HDMI 2", "HDMI 3", "HDMI 4"}));
    EXPECT_EQ((*cell)["labelColor"], 0xFF2196F3LL);
    EXPECT_EQ((*cell)["backgroundColor"], 0xDE000000LL);
    EXPECT_EQ(num((*cell)["fontSize"]), 15);
  }
  for (const Json& v : stored["variables"]) EXPECT_EQ(v["value"], "hdmi1") << v.dump();

  // The chrome: five heading texts, the panel and the footer.
  std::vector<const Json*> texts;
  for (const Json& comp : page["components"])
    if (comp["type"] == "text") texts.push_back(&comp);
  ASSERT_EQ(texts.size(), 7u);
  auto textAt = [&](double y) -> const Json* {
    for (const Json* t : texts)
      if (num((*t)["y"]) == y) return t;
    return nullptr;
  };
  for (double y : {56.0, 78.0, 128.0, 172.0}) {
    const Json* t = textAt(y);
    ASSERT_NE(t, nullptr) << y;
    EXPECT_EQ(num((*t)["width"]), 1792) << y;
  }
  EXPECT_EQ((*textAt(56))["text"], "SOURCE ROUTING");
  EXPECT_EQ((*textAt(78))["text"], "Source Select");
  EXPECT_EQ((*textAt(172))["text"], "OUTPUTS");
  const Json* panel = textAt(180);
  ASSERT_NE(panel, nullptr);
  expectBox(*panel, {36, 180, 800, 252}, "panel");
  const Json* footer = textAt(424);
  ASSERT_NE(footer, nullptr);
  expectBox(*footer, {64, 424, 900, 22}, "footer");
  EXPECT_EQ((*footer)["text"], "Selections update the shared route command on change");

  // A clean page: the next step previews the wires of its first cell.
  EXPECT_EQ(a["verify"], Json({{"ok", true},
                               {"hasInteractiveCollisions", false},
                               {"hasBindingBlunders", false},
                               {"hasIntegrityIssues", false},
                               {"concernCount", 0}}));
  EXPECT_EQ(a["next"], "Preview: kx7_execute_group_command {\"device_id\":\"8\",\"group_id\":\"" +
                           a["group_id"].get<std::string>() + "\",\"component_id\":\"" +
                           a["first_component_id"].get<std::string>() + "\",\"execute\":false}.");
}

TEST_F(ComposeTools, CommandTargetAndPort) {
  DeviceItem& hostless = putDevice(9);
  hostless.ipaddr = "";
  putLayout(9, blankLayout());
  struct Case {
    Json extra;
    std::string target;
    qint64 port;
  } cases[] = {
      {Json::object(), "127.0.0.1", 5000},
      {{{"target", " 127.0.0.5 "}, {"port", " 6000 "}}, "127.0.0.5", 6000},
      {{{"target", "  "}, {"port", nullptr}}, "127.0.0.1", 5000},
      {{{"port", 7000.0}, {"payload", " PING "}, {"command_name", "ping"}}, "127.0.0.1", 7000},
  };
  for (const Case& c : cases) {
    Json args = {{"device_id", "9"}, {"dry_run", true}, {"response_format", "detailed"}};
    for (auto it = c.extra.begin(); it != c.extra.end(); ++it) args[it.key()] = it.value();
    const Kx7Call r = call(kCompose, args);
    ASSERT_FALSE(r.isError || r.rpcError) << args.dump() << " -> " << r.text.toStdString();
    EXPECT_EQ(r.value["target"], c.target) << args.dump();
    EXPECT_EQ(r.value["port"], c.port) << args.dump();
  }
  // The command as stored, from a write.
  const Kx7Call written = call(kCompose, {{"device_id", "9"}, {"payload", " PING "}, {"command_name", " ping "}});
  ASSERT_FALSE(written.isError || written.rpcError) << written.text.toStdString();
  const Json stored = storedLayout(9);
  ASSERT_EQ(stored["commands"].size(), 1u);
  const Json& cmd = stored["commands"][0];
  EXPECT_EQ(cmd["name"], "ping");
  EXPECT_EQ(cmd["payloadString"], "PING");
  EXPECT_EQ(cmd["target"], "127.0.0.1");
}

TEST_F(ComposeTools, MinimalAndUntitledStyles) {
  putLayout(7, blankLayout());
  const Kx7Call minimal = call(kCompose, {{"device_id", "7"}, {"style", " Minimal "}});
  ASSERT_FALSE(minimal.isError || minimal.rpcError) << minimal.text.toStdString();
  EXPECT_EQ(minimal.value["style"], "minimal");
  EXPECT_EQ(minimal.value["chromeCount"], 1);
  EXPECT_EQ(minimal.value["cellSizeAuto"], true);
  EXPECT_EQ(num(minimal.value["cellWidth"]), 200);
  EXPECT_EQ(num(minimal.value["cellHeight"]), 56);
  expectBox(minimal.value["bounds"], {40, 96, 408, 120}, "minimal bounds");
  Json page = storedLayout()["pages"][0];
  std::vector<Json> texts;
  for (const Json& comp : page["components"])
    if (comp["type"] == "text") texts.push_back(comp);
  ASSERT_EQ(texts.size(), 1u);
  expectBox(texts[0], {40, 24, 1816, 44}, "minimal title");
  EXPECT_EQ(num(texts[0]["fontSize"]), 24);
  const Json* cell = byId(page["components"], minimal.value["first_component_id"].get<std::string>());
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE((*cell)["labelColor"].is_null()) << cell->dump();

  const Kx7Call bare = call(kCompose, {{"device_id", "7"}, {"add_title", false}});
  ASSERT_FALSE(bare.isError || bare.rpcError) << bare.text.toStdString();
  EXPECT_EQ(bare.value["chromeCount"], 0);
  expectBox(bare.value["bounds"], {64, 40, 744, 196}, "untitled bounds");
  const Json stored = storedLayout();
  // The first compose took the blank page; this one is appended.
  ASSERT_EQ(stored["pages"].size(), 2u);
  const Json& second = stored["pages"][1];
  EXPECT_EQ(second["components"].size(), 4u);
  for (const Json& comp : second["components"]) EXPECT_EQ(comp["labelColor"], 0xFF2196F3LL);
  // With two pages the layout keeps its canvas from the first compose.
  EXPECT_EQ(num(stored["canvasWidth"]), 1920);
}

TEST_F(ComposeTools, OptionListsAndLabels) {
  putLayout(7, blankLayout());
  const Kx7Call c = call(kCompose, {{"device_id", "7"},
                                     {"rows", 1},
                                     {"columns", 3},
                                     {"cell_type", "dropdown"},
                                     {"options", " a , ,b ,c,"},
                                     {"options_display_labels", {"A ", "", "B", "C"}},
                                     {"seed", false}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(c.value["seededCount"], 0);
  const Json stored = storedLayout();
  const Json& group = stored["buttonGroups"][0];
  EXPECT_EQ(group["optionsList"], Json({"a", "b", "c"}));
  EXPECT_EQ(group["optionsDisplayLabels"], Json({"A", "B", "C"}));
  // Without seeding each cell's variable holds the first option the builder chose.
  ASSERT_EQ(stored["variables"].size(), 3u);
  for (const Json& v : stored["variables"]) EXPECT_EQ(v["value"], "a") << v.dump();
}

TEST_F(ComposeTools, ExistingAndAppendedPages) {
  // A "Page 1" with components stays; the new page is appended and the
  // layout keeps its own canvas size.
  Json layout = blankLayout();
  layout["pages"][0]["components"].push_back(Json{{"id", "note"}, {"type", "text"}, {"text", "Hi"}, {"x", 10},
                                                  {"y", 700}, {"width", 100}, {"height", 30}});
  putLayout(7, layout);
  const Kx7Call appended = call(kCompose, {{"device_id", "7"}, {"style", "minimal"}});
  ASSERT_FALSE(appended.isError || appended.rpcError) << appended.text.toStdString();
  Json stored = storedLayout();
  ASSERT_EQ(stored["pages"].size(), 2u);
  EXPECT_EQ(stored["pages"][0]["id"], "p0");
  EXPECT_EQ(num(stored["canvasWidth"]), 1024);
  EXPECT_EQ(stored["metadata"]["designTarget"]["id"], "pc_1080");

  // An existing page keeps the design target; an unknown target id is not
  // looked at then.
  const Kx7Call onPage = call(kCompose, {{"device_id", "7"}, {"page_id", " p0 "}, {"target_id", "nope"},
                                          {"style", "minimal"}, {"origin_y", 300}});
  ASSERT_FALSE(onPage.isError || onPage.rpcError) << onPage.text.toStdString();
  EXPECT_EQ(onPage.value["createdPage"], false);
  EXPECT_EQ(onPage.value["page_id"], "p0");
  EXPECT_EQ(onPage.value["pageName"], "Page 1");
  stored = storedLayout();
  EXPECT_EQ(stored["pages"].size(), 2u);
  EXPECT_EQ(stored["metadata"]["designTarget"]["id"], "pc_1080");
  EXPECT_EQ(stored["pages"][0]["components"].size(), 1u + 1u + 4u);
}

TEST_F(ComposeTools, DryRunWritesNothing) {
  putLayout(7, blankLayout());
  const Json before = storedLayout();
  const Kx7Call dry = call(kCompose, {{"device_id", "7"}, {"dry_run", true}, {"response_format", "detailed"}});
  ASSERT_FALSE(dry.isError || dry.rpcError) << dry.text.toStdString();
  EXPECT_EQ(dry.value["dry_run"], true);
  EXPECT_EQ(dry.value["saved"], false);
  EXPECT_EQ(dry.value["next"],
            "Re-run with dry_run:false to persist, then kx7_execute_group_command execute:false to preview wires.");
  EXPECT_TRUE(dry.value["verify"].is_object());
  EXPECT_EQ(dry.value["response_format"], "detailed");
  EXPECT_EQ(dry.value["lastModifiedEpochMs"], before["lastModifiedEpochMs"]);
  EXPECT_EQ(storedLayout(), before);
}

TEST_F(ComposeTools, BlockingBlundersOnThePageRefuseTheWrite) {
  // A plain button on the page sends a command that wants a selection.
  Json layout = kx7TestLayout(Json::array({Json{{"id", "lone-btn"}, {"type", "button"}, {"x", 1500}, {"y", 900},
                                                {"width", 100}, {"height", 60}, {"text", "Route"},
                                                {"commandId", "cmd-sel"}}}));
  layout["commands"].push_back(Json{{"id", "cmd-sel"}, {"name", "sel"}, {"type", "custom"}, {"protocol", "tcp"},
                                    {"target", "127.0.0.1"}, {"port", 5000},
                                    {"payloadString", "IN={{selectedValue}}"}, {"payloadFormat", "string"}});
  putLayout(7, layout);
  const Json before = storedLayout();
  const Kx7Call refused = call(kCompose, {{"device_id", "7"}, {"page_id", "p1"}});
  ASSERT_TRUE(refused.isError) << refused.text.toStdString();
  EXPECT_EQ(refused.value["code"], "binding_blunders");
  EXPECT_EQ(storedLayout(), before);

  const Kx7Call dry = call(kCompose, {{"device_id", "7"}, {"page_id", "p1"}, {"dry_run", true}});
  ASSERT_FALSE(dry.isError || dry.rpcError) << dry.text.toStdString();
  EXPECT_EQ(dry.value["verify"]["hasBindingBlunders"], true);
  EXPECT_EQ(dry.value["verify"]["ok"], false);
  EXPECT_TRUE(dry.value["blunders"].contains("blocking"));
  EXPECT_EQ(storedLayout(), before);
}

TEST_F(ComposeTools, RefusalsChangeNothing) {
  putLayout(7, blankLayout());
  const Json before = storedLayout();
  const qint64 version = before["lastModifiedEpochMs"].get<qint64>();
  struct Case {
    Json args;
    std::string message;
    std::string code;
  } cases[] = {
      {{{"device_id", 7.5}}, "Missing or invalid required parameter: device_id", ""},
      {{{"device_id", "7"}, {"style", "fancy"}}, "compose_matrix_page: style must be polished or minimal (got: fancy)", ""},
      {{{"device_id", "7"}, {"style", "  "}}, "compose_matrix_page: style must be polished or minimal (got:   )", ""},
      {{{"device_id", "7"}, {"style", 3}}, "compose_matrix_page: style must be polished or minimal (got: 3)", ""},
      {{{"device_id", "7"}, {"rows", 0}}, "rows must be a positive integer (got: 0)", ""},
      {{{"device_id", "7"}, {"rows", 1.5}}, "rows must be a positive integer (got: 1.5)", ""},
      {{{"device_id", "7"}, {"rows", nullptr}}, "rows must be a positive integer (got: null)", ""},
      {{{"device_id", "7"}, {"columns", "two"}}, "columns must be a positive integer (got: two)", ""},
      {{{"device_id", "7"}, {"columns", -3}}, "columns must be a positive integer (got: -3)", ""},
      {{{"device_id", "7"}, {"rows", 16}, {"columns", 17}}, "create_component_grid: refusing 272 cells (max 256)", ""},
      {{{"device_id", "7"}, {"rows", 8}, {"columns", 30}}, "create_component_grid: grid 2856×", ""},
      {{{"device_id", "7"}, {"options", {" ", ""}}}, "compose_matrix_page: options must be non-empty", ""},
      {{{"device_id", "7"}, {"options", 5}}, "compose_matrix_page: options must be a string array or comma-separated string", ""},
      {{{"device_id", "7"}, {"options", "a,b,c"}, {"options_display_labels", "A,B"}},
       "compose_matrix_page: options_display_labels length (2) must match options (3)", ""},
      {{{"device_id", "7"}, {"cell_type", "button"}},
       "compose_matrix_page: cell_type must be dropdown or dropdownWithLabel (got: button)", ""},
      {{{"device_id", "7"}, {"page_id", "nope"}}, "compose_matrix_page: unknown page \"nope\"", ""},
      {{{"device_id", "7"}, {"target_id", "nope"}}, "Unknown design target_id \"nope\"", "unknown_design_target"},
      {{{"device_id", "7"}, {"port", 80.5}}, "kx7_compose_matrix_page: \"port\" must be a whole number (got: 80.5)", ""},
      {{{"device_id", "7"}, {"port", "http"}}, "kx7_compose_matrix_page: \"port\" must be an integer (got: http)", ""},
      {{{"device_id", "7"}, {"page_name", Json::array()}}, "compose_matrix_page: page_name must be a string", ""},
      {{{"device_id", "7"}, {"origin_x", "left"}}, "origin_x must be a number (got: string)", ""},
      {{{"device_id", "7"}, {"response_format", "full"}}, "response_format must be \"concise\" or \"detailed\" (got: full)", ""},
      {{{"device_id", "7"}, {"expected_version", version + 5}}, "layout_conflict: ", "layout_conflict"},
      {{{"device_id", "7"}, {"expected_version", true}}, "expected_version must be a number (lastModifiedEpochMs)",
       "invalid_expected_version"},
      {{{"device_id", "99"}}, "Unknown device: 99", ""},
  };
  for (const Case& c : cases) {
    const Kx7Call r = call(kCompose, c.args);
    ASSERT_TRUE(r.isError) << c.args.dump() << " -> " << r.text.toStdString();
    const QString error = r.value.is_object() ? QString::fromStdString(r.value["error"].get<std::string>()) : r.text;
    EXPECT_TRUE(error.startsWith(QString::fromStdString(c.message))) << c.args.dump() << " -> " << error.toStdString();
    if (!c.code.empty()) {
      EXPECT_EQ(r.value["code"], c.code) << c.args.dump();
    }
    EXPECT_EQ(storedLayout(), before) << c.args.dump();
  }
}

}  // namespace compose_tools_test
}  // namespace compose_tools_test
}  // namespace brelo::test
