#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include "feature/mcp/domains/kx7/command_tools_payload.h"
#include "feature/mcp/domains/kx7/command_tools_support.h"

namespace brelo::test {
namespace command_tools_test {

namespace command_tools_test {

using CommandTools = command_tools_support::ExtendedToolsTest;

Json keysOf(const Json& object) {
  Json keys = Json::array();
  for (const auto& [k, v] : object.items()) keys.push_back(k);
  return keys;
}

Json tcpCommand(const char* id, const char* name = "Power") {
  return Json{{"id", id}, {"name", name}, {"type", "custom"}, {"protocol", "tcp"}, {"port", 23}, {"target", "127.0.0.1"}};
}

// A layout with two commands, one folder, an order list, a group that
// shares c1 and a page whose components reach c1 in several ways.
Json commandLayout() {
  Json components = Json::array({
      Json{{"id", "b1"}, {"type", "button"}, {"x", 0}, {"y", 0}, {"width", 100}, {"height", 50}, {"commandId", "c1"}},
      Json{{"id", "b2"}, {"type", "button"}, {"x", 0}, {"y", 60}, {"width", 100}, {"height", 50}, {"overrideCommandId", "c1"}},
      Json{{"id", "b3"},
           {"type", "rtsp"},
           {"x", 0},
           {"y", 120},
           {"width", 100},
           {"height", 50},
           {"tapActions", Json::array({Json{{"macroId", "c1"}}})}},
      Json{{"id", "t1"},
           {"type", "toggleButton"},
           {"x", 200},
           {"y", 0},
           {"width", 100},
           {"height", 50},
           {"commandIdsOnEdge", Json::array({"c1", nullptr})}},
      Json{{"id", "b4"}, {"type", "button"}, {"x", 200}, {"y", 60}, {"width", 100}, {"height", 50}, {"commandId", "c2"}},
  });
  Json layout = kx7TestLayout(components);
  layout["commands"] = Json::array({tcpCommand("c1"), tcpCommand("c2", "Mute")});
  layout["commandFolders"] = Json::array({Json{{"id", "f1"}, {"name", "Power"}}});
  layout["commandOrder"] = Json::array({"f:f1", "c:c1", "c:c2"});
  layout["buttonGroups"] = Json::array({Json{{"id", "g1"},
                                             {"name", "Row"},
                                             {"componentIds", Json::array({"b4"})},
                                             {"childType", "button"},
                                             {"commandTemplate", "OLD {{index}}"},
                                             {"sharedCommandId", "c1"}}});
  return layout;
}

Json findById(const Json& list, const char* id) {
  for (const Json& e : list)
    if (e.is_object() && e.value("id", Json()) == id) return e;
  return nullptr;
}

// --- listing shape ---

struct ToolShape {
  const char* name;
  const char* title;  // nullptr: none of its own
  bool hot;
  bool readOnly;
  bool destructive;
  std::vector<std::string> required;
  std::vector<std::string> properties;
  const char* descriptionStart;
};

TEST_F(CommandTools, ListingShapeOfEveryTool) {
  const std::vector<ToolShape> shapes = {
      {"kx7_list_commands", nullptr, false, true, false, {"device_id"}, {"device_id"}, "Lists the layout commands: id,"},
      {"kx7_get_command", nullptr, false, true, false, {"device_id", "command_id"}, {"device_id", "command_id"},
       "Full LayoutCommand JSON for one command id."},
      {"kx7_add_command", nullptr, false, false, false, {"device_id", "command"},
       {"device_id", "command", "force", "expected_version"}, "Creates a LayoutCommand. Args shape:"},
      {"kx7_batch_add_commands", "Batch add commands", true, false, false, {"device_id", "commands"},
       {"device_id", "commands", "dry_run", "force", "expected_version"}, "Creates many LayoutCommands in one save"},
      {"kx7_update_command", "Update command", false, false, false, {"device_id", "command_id", "patch"},
       {"device_id", "command_id", "patch", "force", "expected_version"}, "Shallow-merges patch into an existing"},
      {"kx7_delete_command", nullptr, false, false, true, {"device_id", "command_id"},
       {"device_id", "command_id", "force", "expected_version"}, "Removes a command from the layout"},
      {"kx7_execute_command", nullptr, false, false, false, {"device_id", "command_id"},
       {"device_id", "command_id", "dry_run", "expected_pattern"}, "Sends a stored command as-is"},
      {"kx7_get_execution_state", nullptr, false, true, false, {"device_id"}, {"device_id"},
       "Read-only view of the app command pipeline"},
      {"kx7_add_macro", nullptr, false, false, false, {"device_id", "macro"},
       {"device_id", "macro", "force", "expected_version"}, "Adds a macro (multi-step action)."},
      {"kx7_batch_upsert_macros", nullptr, false, false, false, {"device_id", "macros"},
       {"device_id", "macros", "dry_run", "force", "expected_version"}, "Creates or replaces many macros in one save"},
      {"kx7_update_macro", nullptr, false, false, false, {"device_id", "macro_id", "patch"},
       {"device_id", "macro_id", "patch", "force", "expected_version"}, "Patches a stored macro with the provided keys"},
      {"kx7_delete_macro", nullptr, false, false, true, {"device_id", "macro_id"},
       {"device_id", "macro_id", "force", "expected_version"}, "Removes a macro. Reports whether"},
      {"kx7_add_command_folder", nullptr, false, false, false, {"device_id", "name"},
       {"device_id", "name", "id", "force", "expected_version"}, "Adds a named command folder ({id?, name})"},
      {"kx7_delete_command_folder", nullptr, false, false, true, {"device_id", "folder_id"},
       {"device_id", "folder_id", "force", "expected_version"}, "Removes a command folder and its commandOrder"},
  };
  for (const ToolShape& s : shapes) {
    SCOPED_TRACE(s.name);
    const McpTool* tool = server->findTool(QLatin1String(s.name));
    ASSERT_NE(tool, nullptr);
    if (s.title) {
      EXPECT_EQ(tool->title, QString::fromUtf8(s.title));
    } else {
      EXPECT_FALSE(tool->title.has_value());
      EXPECT_FALSE(tool->searchBlurb.has_value());
    }
    EXPECT_EQ(tool->isHot(), s.hot);
    const Json listed = toolListing(QLatin1String(s.name));
    EXPECT_EQ(listed["annotations"]["readOnlyHint"], s.readOnly);
    EXPECT_EQ(listed["annotations"]["destructiveHint"], s.destructive);
    EXPECT_EQ(listed["annotations"]["domain"], "kx7");
    EXPECT_EQ(listed["inputSchema"]["required"], Json(s.required));
    EXPECT_EQ(keysOf(listed["inputSchema"]["properties"]), Json(s.properties));
    EXPECT_TRUE(QString::fromStdString(listed["description"].get<std::string>()).startsWith(QString::fromUtf8(s.descriptionStart)))
        << listed["description"];
  }
  EXPECT_EQ(server->findTool("kx7_update_command")->searchBlurb,
            QStringLiteral("Patch a LayoutCommand; sync payload when editing payloadString."));
  // Shared definitions reach the schemas that refer to them.
  EXPECT_TRUE(toolListing("kx7_add_command")["inputSchema"]["$defs"].contains("commandPartial"));
  EXPECT_FALSE(toolListing("kx7_list_commands")["inputSchema"].contains("$defs"));

  // Through tools/call only the hot batch answers; the rest go through the
  // invoke meta tools.
  putLayout(7, kx7TestLayout());
  Kx7Call hot = Kx7ToolsTest::call("kx7_batch_add_commands", {{"device_id", "7"}, {"commands", Json::array({{{"name", "A"}}})}});
  EXPECT_FALSE(hot.rpcError || hot.isError) << hot.text.toStdString();
  std::vector<Json> raw{Json{{"jsonrpc", "2.0"},
                             {"id", 2},
                             {"method", "tools/call"},
                             {"params", {{"name", "kx7_add_command"}, {"arguments", {{"device_id", "7"}}}}}}};
  const std::vector<Json> answers = run(server->handle(std::move(raw)));
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_TRUE(answers[0].contains("error")) << answers[0].dump();
  EXPECT_TRUE(QString::fromStdString(answers[0]["error"]["message"].get<std::string>())
                  .startsWith("Extended tool \"kx7_add_command\""))
      << answers[0].dump();
}

TEST_F(CommandTools, RegisteredInFamilyOrder) {
  QStringList names;
  for (const McpTool& t : server->tools()) names << t.name;
  const QStringList commands = {"kx7_list_commands",   "kx7_get_command",    "kx7_add_command",
                                "kx7_batch_add_commands", "kx7_update_command", "kx7_delete_command",
                                "kx7_execute_command", "kx7_get_execution_state"};
  const QStringList macros = {"kx7_add_macro",    "kx7_batch_upsert_macros", "kx7_update_macro",
                              "kx7_delete_macro", "kx7_add_command_folder",  "kx7_delete_command_folder"};
  const qsizetype first = names.indexOf(commands.front());
  ASSERT_GE(first, 0);
  EXPECT_EQ(names.mid(first, commands.size()), commands);
  const qsizetype firstMacro = names.indexOf(macros.front());
  ASSERT_GT(firstMacro, first);
  EXPECT_EQ(names.mid(firstMacro, macros.size()), macros);
}

// --- payload echo, wire form, tokens ---

TEST(CommandPayload, EchoAndWireForms) {
  struct Case {
    const char* what;
    Json command;
    const char* echo;
    Json wire;
  };
  const std::vector<Case> cases = {
      {"text wins over a list", Json{{"payloadString", "PWR ON"}, {"payload", Json::array({1, 2})}}, "PWR ON",
       Json::array({1, 2})},
      {"equal texts", Json{{"payloadString", "ON"}, {"payload", "ON"}}, "ON", nullptr},
      {"text and hex", Json{{"payloadString", "ON"}, {"payload", "4F4E"}}, "ON", "4F4E"},
      {"empty text falls to payload", Json{{"payloadString", ""}, {"payload", "RAW"}}, "RAW", nullptr},
      {"empty text, list payload", Json{{"payloadString", ""}, {"payload", Json::array({1, 2})}}, "[1, 2]",
       Json::array({1, 2})},
      {"nothing", Json::object(), "", nullptr},
      {"null payload", Json{{"payload", nullptr}}, "", nullptr},
      {"number payload", Json{{"payload", 5}}, "5", nullptr},
      {"number beside a text", Json{{"payloadString", "X"}, {"payload", 5}}, "X", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(mcp::_commandPayloadEcho(c.command), QString::fromUtf8(c.echo));
    EXPECT_EQ(mcp::_commandPayloadWire(c.command), c.wire);
  }
}

TEST(CommandPayload, PlaceholdersAndBytesSent) {
  EXPECT_EQ(mcp::_commandPlaceholderNames("IN {{b}} OUT {{a}} {{b}}"), (QStringList{"a", "b", "b"}));
  EXPECT_EQ(mcp::_commandPlaceholderNames("{{ spaced }}{{}}"), (QStringList{"", " spaced "}));
  EXPECT_TRUE(mcp::_commandPlaceholderNames("{{open} and {single}").isEmpty());

  EXPECT_EQ(mcp::_parseBytesSent("command \"X\" → 3ms\nTCP oneshot: 12 bytes sent"), 12);
  EXPECT_EQ(mcp::_parseBytesSent("4  bytes sent, then 9 bytes sent"), 4);
  EXPECT_FALSE(mcp::_parseBytesSent("TCP response (2 chars): OK").has_value());
  EXPECT_FALSE(mcp::_parseBytesSent("99999999999999999999999 bytes sent").has_value());
}

// --- list and get ---

TEST_F(CommandTools, ListAndGet) {
  Json layout = commandLayout();
  layout["commands"][1]["payloadString"] = "IN {{b}} {{a}} {{b}}";
  layout["commands"][1]["folderId"] = "f1";
  putLayout(7, layout);

  Kx7Call list = call("kx7_list_commands", {{"device_id", "7"}});
  ASSERT_FALSE(list.isError) << list.text.toStdString();
  EXPECT_EQ(keysOf(list.value), Json::array({"device_id", "count", "commands"}));
  EXPECT_EQ(list.value["count"], 2);
  EXPECT_EQ(list.value["commands"][1], (Json{{"id", "c2"},
                                             {"name", "Mute"},
                                             {"type", "custom"},
                                             {"protocol", "tcp"},
                                             {"target", "127.0.0.1"},
                                             {"port", 23},
                                             {"folderId", "f1"}}));

  Kx7Call get = call("kx7_get_command", {{"device_id", "7"}, {"command_id", "c2"}});
  ASSERT_FALSE(get.isError) << get.text.toStdString();
  EXPECT_EQ(get.value["id"], "c2");
  EXPECT_EQ(get.value["payloadEcho"], "IN {{b}} {{a}} {{b}}");
  EXPECT_EQ(get.value["unresolvedPlaceholders"], Json::array({"a", "b", "b"}));
  EXPECT_TRUE(get.value["templateNote"].get<std::string>().starts_with("These {{…}} tokens stay literal"));
  const Json keys = keysOf(get.value);
  EXPECT_EQ(keys.back(), "templateNote");

  Kx7Call plain = call("kx7_get_command", {{"device_id", "7"}, {"command_id", "c1"}});
  EXPECT_FALSE(plain.value.contains("unresolvedPlaceholders"));
  EXPECT_FALSE(plain.value.contains("templateNote"));

  Kx7Call unknown = call("kx7_get_command", {{"device_id", "7"}, {"command_id", "zz"}});
  EXPECT_TRUE(unknown.isError);
  EXPECT_EQ(unknown.text, "Unknown command \"zz\" on device 7");
}

// --- add one ---

TEST_F(CommandTools, AddStoresDefaultsAndConversions) {
  putLayout(7, commandLayout());
  struct Case {
    const char* what;
    Json command;
    const char* key;
    Json stored;
  };
  const std::vector<Case> cases = {
      {"defaults", Json{{"id", "n1"}, {"name", "Http"}}, "protocol", "http"},
      {"type default", Json{{"id", "n2"}, {"name", "Http"}}, "type", "custom"},
      {"icmp in any case", Json{{"id", "n3"}, {"name", "Ping"}, {"protocol", "ICMP"}}, "protocol", "remote"},
      {"whole real port", Json{{"id", "n4"}, {"name", "T"}, {"protocol", "tcp"}, {"port", 80.0}}, "port", 80},
      {"port as text", Json{{"id", "n5"}, {"name", "T"}, {"protocol", "udp"}, {"port", " 8080 "}}, "port", 8080},
      {"empty folder skips the test", Json{{"id", "n6"}, {"name", "F"}, {"folderId", ""}}, "id", "n6"},
      {"known folder", Json{{"id", "n7"}, {"name", "F"}, {"folderId", "f1"}}, "folderId", "f1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kx7Call r = call("kx7_add_command", {{"device_id", "7"}, {"command", c.command}});
    ASSERT_FALSE(r.isError) << r.text.toStdString();
    EXPECT_EQ(keysOf(r.value), Json::array({"device_id", "addedCommand", "lastModifiedEpochMs"}));
    EXPECT_EQ(r.value["addedCommand"][c.key], c.stored);
    const Json stored = findById(storedLayout()["commands"], c.command["id"].get<std::string>().c_str());
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored[c.key], c.stored);
    EXPECT_EQ(storedLayout()["lastModifiedEpochMs"], r.value["lastModifiedEpochMs"]);
  }

  Kx7Call generated = call("kx7_add_command", {{"device_id", "7"}, {"command", {{"id", ""}, {"name", "Gen"}}}});
  ASSERT_FALSE(generated.isError) << generated.text.toStdString();
  const QString id = QString::fromStdString(generated.value["addedCommand"]["id"].get<std::string>());
  EXPECT_TRUE(QRegularExpression("^cmd-[0-9a-f]{12}$").match(id).hasMatch()) << id.toStdString();
  // Not entered in the order list.
  EXPECT_EQ(storedLayout()["commandOrder"], Json::array({"f:f1", "c:c1", "c:c2"}));

  // Only a non-empty text folderId has to name a folder.
  Kx7Call numericFolder =
      call("kx7_add_command", {{"device_id", "7"}, {"command", {{"id", "n8"}, {"name", "F"}, {"folderId", 5}}}});
  ASSERT_FALSE(numericFolder.isError) << numericFolder.text.toStdString();
  EXPECT_EQ(numericFolder.value["addedCommand"]["folderId"], 5);
}

TEST_F(CommandTools, AddRefusalsWriteNothing) {
  putLayout(7, commandLayout());
  const Json before = storedLayout();
  struct Case {
    const char* what;
    Json args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no device", {{"command", {{"name", "X"}}}}, "Missing or invalid required parameter: device_id"},
      {"numeric device", {{"device_id", 7.5}, {"command", {{"name", "X"}}}}, "Missing or invalid required parameter: device_id"},
      {"not an object", {{"device_id", "7"}, {"command", "X"}}, "add_command: \"command\" must be an object"},
      {"missing command", {{"device_id", "7"}}, "add_command: \"command\" must be an object"},
      {"upper-case TCP", {{"device_id", "7"}, {"command", {{"name", "X"}, {"protocol", "TCP"}, {"port", 23}}}},
       "Command \"protocol\" must be one of: tcp, http, udp, remote (got: TCP)"},
      {"half a port", {{"device_id", "7"}, {"command", {{"name", "X"}, {"protocol", "tcp"}, {"port", 80.5}}}},
       "kx7_add_command: \"port\" must be a whole number (got: 80.5)"},
      {"word port", {{"device_id", "7"}, {"command", {{"name", "X"}, {"port", "eighty"}}}},
       "kx7_add_command: \"port\" must be an integer (got: eighty)"},
      {"tcp without port", {{"device_id", "7"}, {"command", {{"name", "X"}, {"protocol", "tcp"}}}},
       "tcp command needs a \"port\""},
      {"tcp with null port", {{"device_id", "7"}, {"command", {{"name", "X"}, {"protocol", "tcp"}, {"port", nullptr}}}},
       "tcp command needs a \"port\""},
      {"numeric id", {{"device_id", "7"}, {"command", {{"id", 7}, {"name", "X"}}}}, "Command \"id\" is required (string)"},
      {"no name", {{"device_id", "7"}, {"command", {{"id", "n1"}}}}, "Command \"name\" is required (string)"},
      {"unknown folder", {{"device_id", "7"}, {"command", {{"name", "X"}, {"folderId", "nope"}}}},
       "Command references unknown folderId \"nope\". Use add_command_folder to create the folder first, or omit "
       "folderId to leave the command ungrouped."},
      {"duplicate", {{"device_id", "7"}, {"command", {{"id", "c1"}, {"name", "X"}}}}, "Command id already exists: c1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kx7Call r = call("kx7_add_command", c.args);
    EXPECT_TRUE(r.isError);
    EXPECT_EQ(r.text, QString::fromUtf8(c.message));
    EXPECT_EQ(storedLayout(), before);
  }
}

TEST_F(CommandTools, CommitGuardsRefuseWrites) {
  putLayout(7, commandLayout());
  const Json before = storedLayout();
  const Json command = {{"id", "n1"}, {"name", "X"}};

  Kx7Call stale = call("kx7_add_command", {{"device_id", "7"}, {"command", command}, {"expected_version", 5}});
  EXPECT_TRUE(stale.isError);
  EXPECT_EQ(stale.value.value("code", Json()), "layout_conflict") << stale.text.toStdString();
  Kx7Call badVersion =
      call("kx7_delete_command", {{"device_id", "7"}, {"command_id", "c1"}, {"expected_version", "soon"}});
  EXPECT_EQ(badVersion.value.value("code", Json()), "invalid_expected_version") << badVersion.text.toStdString();
  Kx7Call staleUpdate = call("kx7_update_command", {{"device_id", "7"},
                                                         {"command_id", "c1"},
                                                         {"patch", {{"name", "Y"}}},
                                                         {"expected_version", 999}});
  EXPECT_EQ(staleUpdate.value.value("code", Json()), "layout_conflict") << staleUpdate.text.toStdString();
  EXPECT_EQ(storedLayout(), before);

  // A device that does not open the layout is refused unless forced.
  putDevice(8).kxId = "premade-1";
  putLayout(8, commandLayout());
  Kx7Call surface = call("kx7_add_command", {{"device_id", "8"}, {"command", command}});
  EXPECT_EQ(surface.value.value("code", Json()), "non_kx7_surface") << surface.text.toStdString();
  Kx7Call forced = call("kx7_add_command", {{"device_id", "8"}, {"command", command}, {"force", true}});
  EXPECT_FALSE(forced.isError) << forced.text.toStdString();
}

// --- batch add ---

Json plainCommands(int n, const char* prefix = "b") {
  Json out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(Json{{"id", std::string(prefix) + std::to_string(i)}, {"name", "N"}});
  return out;
}

TEST_F(CommandTools, BatchAddAnswersAndWritesOnce) {
  putLayout(7, commandLayout());
  Kx7Call seven = call("kx7_batch_add_commands", {{"device_id", "7"}, {"commands", plainCommands(7)}});
  ASSERT_FALSE(seven.isError) << seven.text.toStdString();
  // The layout's lint warnings follow the body; none of them blocks.
  EXPECT_EQ(keysOf(seven.value), Json::array({"device_id", "dry_run", "saved", "addedCount", "commandCount",
                                              "command_ids", "command_id", "preferSharedTemplates", "next", "blunders",
                                              "response_format", "steer", "lastModifiedEpochMs"}));
  EXPECT_FALSE(seven.value.contains("before_done"));
  EXPECT_EQ(seven.value["addedCount"], 7);
  EXPECT_EQ(seven.value["commandCount"], 9);
  EXPECT_EQ(seven.value["command_id"], "b0");
  EXPECT_TRUE(seven.value["next"].get<std::string>().starts_with("If these drive a matrix/grid"));
  EXPECT_EQ(storedLayout()["commands"].size(), 9u);
  EXPECT_EQ(storedLayout()["lastModifiedEpochMs"], seven.value["lastModifiedEpochMs"]);

  Kx7Call eight = call("kx7_batch_add_commands",
                             {{"device_id", "7"}, {"commands", plainCommands(8, "e")}, {"response_format", " Detailed "}});
  ASSERT_FALSE(eight.isError) << eight.text.toStdString();
  EXPECT_EQ(eight.value["response_format"], "detailed");
  EXPECT_EQ(eight.value["addedCommands"].size(), 8u);
  EXPECT_EQ(eight.value["addedCommands"][0]["protocol"], "http");
  EXPECT_TRUE(eight.value["warning"].get<std::string>().starts_with("Added 8 commands in one batch."));

  Kx7Call conciseEight =
      call("kx7_batch_add_commands", {{"device_id", "7"}, {"commands", plainCommands(8, "k")}});
  EXPECT_FALSE(conciseEight.value.contains("addedCommands"));
  EXPECT_EQ(conciseEight.value["warning"], "Added 8 commands — prefer ONE shared template + kx7_create_component_grid.");

  // A payload only the lenient reader takes: the save note follows "saved".
  Json listPayload = plainCommands(1, "l");
  listPayload[0]["payload"] = Json::array({1, 2});
  Kx7Call noted = call("kx7_batch_add_commands", {{"device_id", "7"}, {"commands", listPayload}});
  ASSERT_FALSE(noted.isError) << noted.text.toStdString();
  ASSERT_GE(keysOf(noted.value).size(), 4u);
  EXPECT_EQ(keysOf(noted.value)[3], "saveWarning") << noted.text.toStdString();

  Json templated = plainCommands(2, "t");
  templated[1]["payload"] = "IN {{index}}";
  Kx7Call bind = call("kx7_batch_add_commands", {{"device_id", "7"}, {"commands", templated}});
  EXPECT_TRUE(bind.value["next"].get<std::string>().starts_with("Bind via kx7_create_component_grid shared_command_id=t0 "))
      << bind.value["next"];
}

TEST_F(CommandTools, BatchAddCapsAndEntryRefusals) {
  putLayout(7, commandLayout());
  const Json before = storedLayout();

  // Over the cap is refused before the layout is read: an unknown device
  // still gets the cap's message.
  Kx7Call over = call("kx7_batch_add_commands", {{"device_id", "99"}, {"commands", plainCommands(513)}});
  EXPECT_EQ(over.text, "batch_add_commands: refusing 513 commands (max 512)");

  Json dupFirst = plainCommands(4);
  dupFirst[3]["id"] = "b0";
  Json dupStored = plainCommands(4);
  dupStored[3]["id"] = "c2";
  Json badPort = plainCommands(2);
  badPort[1]["port"] = 1.5;
  Json badFolder = plainCommands(2);
  badFolder[1]["folderId"] = "nope";
  Json noName = plainCommands(3);
  noName[2].erase("name");
  struct Case {
    const char* what;
    Json commands;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"empty", Json::array(), "batch_add_commands: \"commands\" must be a non-empty array"},
      {"not a list", Json::object(), "batch_add_commands: \"commands\" must be a non-empty array"},
      {"entry not an object", Json::array({Json{{"name", "A"}}, 5}), "batch_add_commands: commands[1] must be an object"},
      {"repeat within the batch", dupFirst, "batch_add_commands: commands[3] duplicate command id \"b0\""},
      {"repeat of a stored id", dupStored, "batch_add_commands: commands[3] duplicate command id \"c2\""},
      {"bad port", badPort, "kx7_batch_add_commands: \"port\" must be a whole number (got: 1.5)"},
      {"unknown folder", badFolder, "batch_add_commands: commands[1] references unknown folderId \"nope\""},
      {"check message", noName, "batch_add_commands: commands[2]: Command \"name\" is required (string)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kx7Call r = call("kx7_batch_add_commands", {{"device_id", "7"}, {"commands", c.commands}});
    EXPECT_TRUE(r.isError);
    EXPECT_EQ(r.text, QString::fromUtf8(c.message));
    EXPECT_EQ(storedLayout(), before);
  }

  // A bad answer format is refused before the batch is saved.
  Kx7Call format =
      call("kx7_batch_add_commands", {{"device_id", "7"}, {"commands", plainCommands(1)}, {"response_format", "xml"}});
  EXPECT_TRUE(format.isError);
  EXPECT_TRUE(format.text.startsWith("response_format must be \"concise\" or \"detailed\"")) << format.text.toStdString();
  EXPECT_EQ(storedLayout(), before);

  Kx7Call full = call("kx7_batch_add_commands", {{"device_id", "7"}, {"commands", plainCommands(512)}});
  ASSERT_FALSE(full.isError) << full.text.toStdString();
  EXPECT_EQ(storedLayout()["commands"].size(), 514u);
}

TEST_F(CommandTools, BatchDryRunAndBindingLint) {
  // The group names a command nobody defined: a blocking binding fault.
  Json layout = commandLayout();
  layout["buttonGroups"][0]["sharedCommandId"] = "ghost";
  putLayout(7, layout);
  const Json before = storedLayout();

  Kx7Call refused = call("kx7_batch_add_commands", {{"device_id", "7"}, {"commands", plainCommands(1)}});
  EXPECT_TRUE(refused.isError);
  EXPECT_EQ(refused.value.value("code", Json()), "binding_blunders") << refused.text.toStdString();
  // The text "true" is no switch: refused before anything is read.
  Kx7Call textTrue =
      call("kx7_batch_add_commands", {{"device_id", "7"}, {"commands", plainCommands(1)}, {"dry_run", "true"}});
  EXPECT_EQ(textTrue.value.value("code", Json()), "bad_args") << textTrue.text.toStdString();
  EXPECT_EQ(textTrue.value.value("error", Json()), "kx7_batch_add_commands: \"dry_run\" must be a boolean (got: string)");
  EXPECT_EQ(storedLayout(), before);

  Json commands = plainCommands(2);
  commands[1]["id"] = "";
  Kx7Call dry =
      call("kx7_batch_add_commands",
           {{"device_id", "7"}, {"commands", commands}, {"dry_run", true}, {"response_format", "detailed"}});
  ASSERT_FALSE(dry.isError) << dry.text.toStdString();
  EXPECT_EQ(dry.value["dry_run"], true);
  EXPECT_EQ(dry.value["saved"], false);
  EXPECT_EQ(dry.value["commandCount"], 4);
  EXPECT_TRUE(dry.value["addedCommands"][1]["id"].get<std::string>().starts_with("cmd-"));
  EXPECT_TRUE(dry.value["next"].get<std::string>().starts_with("Re-run with dry_run:false to persist."));
  EXPECT_TRUE(dry.value.contains("blunders"));
  EXPECT_TRUE(dry.value.contains("before_done"));
  EXPECT_EQ(dry.value["lastModifiedEpochMs"], before["lastModifiedEpochMs"]);
  EXPECT_EQ(storedLayout(), before);

  // A dry run finds the same entry faults as the real run.
  Json dup = plainCommands(2);
  dup[1]["id"] = "b0";
  Kx7Call dryDup = call("kx7_batch_add_commands", {{"device_id", "7"}, {"commands", dup}, {"dry_run", true}});
  EXPECT_EQ(dryDup.text, "batch_add_commands: commands[1] duplicate command id \"b0\"");
}

// --- update ---

TEST_F(CommandTools, UpdateMergesAndSyncsPayload) {
  putLayout(7, commandLayout());
  Kx7Call synced = call("kx7_update_command", {{"device_id", "7"},
                                                    {"command_id", "c2"},
                                                    {"patch", {{"payloadString", "MUTE ON"}, {"id", "other"}, {"port", "24"}}}});
  ASSERT_FALSE(synced.isError) << synced.text.toStdString();
  EXPECT_EQ(keysOf(synced.value),
            Json::array({"device_id", "updatedCommand", "payloadSyncedFromString", "payloadNote", "lastModifiedEpochMs"}));
  EXPECT_EQ(synced.value["updatedCommand"]["id"], "c2");
  EXPECT_EQ(synced.value["updatedCommand"]["payload"], "MUTE ON");
  EXPECT_EQ(synced.value["updatedCommand"]["port"], 24);
  EXPECT_EQ(synced.value["updatedCommand"]["name"], "Mute");
  const Json stored = findById(storedLayout()["commands"], "c2");
  EXPECT_EQ(stored["payloadString"], "MUTE ON");
  EXPECT_EQ(stored["port"], 24);
  EXPECT_TRUE(findById(storedLayout()["commands"], "other").is_null());

  Kx7Call both = call("kx7_update_command", {{"device_id", "7"},
                                                  {"command_id", "c2"},
                                                  {"patch", {{"payloadString", "A"}, {"payload", "42"}}}});
  ASSERT_FALSE(both.isError) << both.text.toStdString();
  EXPECT_FALSE(both.value.contains("payloadSyncedFromString"));
  EXPECT_EQ(both.value["updatedCommand"]["payload"], "42");
}

TEST_F(CommandTools, UpdateOfASharedCommandWarnsAndLeavesTheGroup) {
  putLayout(7, commandLayout());
  Kx7Call r =
      call("kx7_update_command", {{"device_id", "7"}, {"command_id", "c1"}, {"patch", {{"protocol", "icmp"}}}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(r.value["updatedCommand"]["protocol"], "remote");
  EXPECT_EQ(r.value["sharedByGroupIds"], Json::array({"g1"}));
  EXPECT_TRUE(r.value["warning"].get<std::string>().starts_with("ButtonGroup.commandTemplate is a SNAPSHOT"));
  EXPECT_EQ(keysOf(r.value).back(), "lastModifiedEpochMs");
  EXPECT_EQ(storedLayout()["buttonGroups"][0]["commandTemplate"], "OLD {{index}}");
}

TEST_F(CommandTools, UpdateRefusalsWriteNothing) {
  putLayout(7, commandLayout());
  const Json before = storedLayout();
  struct Case {
    const char* what;
    Json args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no command id", {{"device_id", "7"}, {"patch", {{"name", "X"}}}}, "Missing or invalid required parameter: command_id"},
      {"empty patch", {{"device_id", "7"}, {"command_id", "c1"}, {"patch", Json::object()}},
       "update_command: \"patch\" must be a non-empty object"},
      {"list patch", {{"device_id", "7"}, {"command_id", "c1"}, {"patch", Json::array({1})}},
       "update_command: \"patch\" must be a non-empty object"},
      {"unknown", {{"device_id", "7"}, {"command_id", "zz"}, {"patch", {{"name", "X"}}}}, "Unknown command \"zz\" on device 7"},
      {"port", {{"device_id", "7"}, {"command_id", "c1"}, {"patch", {{"port", 2.5}}}},
       "kx7_update_command: \"port\" must be a whole number (got: 2.5)"},
      {"null port on tcp", {{"device_id", "7"}, {"command_id", "c1"}, {"patch", {{"port", nullptr}}}},
       "tcp command needs a \"port\""},
      {"empty name", {{"device_id", "7"}, {"command_id", "c1"}, {"patch", {{"name", ""}}}},
       "Command \"name\" is required (string)"},
      {"folder", {{"device_id", "7"}, {"command_id", "c1"}, {"patch", {{"folderId", "nope"}}}},
       "Command references unknown folderId \"nope\". Use add_command_folder to create the folder first, or omit "
       "folderId to leave the command ungrouped."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kx7Call r = call("kx7_update_command", c.args);
    EXPECT_TRUE(r.isError);
    EXPECT_EQ(r.text, QString::fromUtf8(c.message));
    EXPECT_EQ(storedLayout(), before);
  }
}

// --- delete ---

TEST_F(CommandTools, DeleteReportsComponentsAndSharingGroups) {
  putLayout(7, commandLayout());
  Kx7Call r = call("kx7_delete_command", {{"device_id", "7"}, {"command_id", "c1"}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(keysOf(r.value), Json::array({"device_id", "removed", "danglingReferences", "note", "lastModifiedEpochMs"}));
  EXPECT_EQ(r.value["removed"], "c1");
  // The toggle that names it only on an edge is not a reference record.
  EXPECT_EQ(r.value["danglingReferences"],
            Json::array({Json{{"pageId", "p1"}, {"componentId", "b1"}, {"type", "button"}},
                         Json{{"pageId", "p1"}, {"componentId", "b2"}, {"type", "button"}},
                         Json{{"pageId", "p1"}, {"componentId", "b3"}, {"type", "rtsp"}},
                         Json{{"groupId", "g1"}, {"field", "sharedCommandId"}}}));
  EXPECT_EQ(r.value["note"], "These components still reference the deleted command — update or remove them.");

  const Json stored = storedLayout();
  EXPECT_TRUE(findById(stored["commands"], "c1").is_null());
  EXPECT_EQ(stored["commandOrder"], Json::array({"f:f1", "c:c2"}));
  EXPECT_EQ(stored["buttonGroups"][0]["sharedCommandId"], "c1");
  EXPECT_EQ(stored["pages"][0]["components"][0]["commandId"], "c1");

  // c2 is still fired by b4: one record and the note.
  Kx7Call lone = call("kx7_delete_command", {{"device_id", "7"}, {"command_id", "c2"}});
  ASSERT_FALSE(lone.isError) << lone.text.toStdString();
  EXPECT_EQ(lone.value["danglingReferences"].size(), 1u);  // b4
  EXPECT_TRUE(lone.value.contains("note"));

  const Json before = storedLayout();
  Kx7Call again = call("kx7_delete_command", {{"device_id", "7"}, {"command_id", "c1"}});
  EXPECT_EQ(again.text, "Unknown command \"c1\" on device 7");
  EXPECT_EQ(storedLayout(), before);
}

TEST_F(CommandTools, DeleteReportsNoListOnlyReferences) {
  // Edge and select lists are not reference records; the command goes anyway.
  Json layout = kx7TestLayout(Json::array({Json{{"id", "t1"},
                                                {"type", "toggleButton"},
                                                {"x", 0},
                                                {"y", 0},
                                                {"width", 100},
                                                {"height", 50},
                                                {"commandIdsOnEdge", Json::array({"c9"})}},
                                           Json{{"id", "d1"},
                                                {"type", "dropdown"},
                                                {"x", 0},
                                                {"y", 60},
                                                {"width", 100},
                                                {"height", 50},
                                                {"selectCommandIds", Json::array({"c9"})}}}));
  layout["commands"] = Json::array({tcpCommand("c9")});
  putLayout(7, layout);
  Kx7Call r = call("kx7_delete_command", {{"device_id", "7"}, {"command_id", "c9"}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(r.value["danglingReferences"], Json::array());
  EXPECT_FALSE(r.value.contains("note"));
  EXPECT_TRUE(findById(storedLayout()["commands"], "c9").is_null());
}

TEST_F(CommandTools, DeleteOfAnUnusedCommandHasNoNote) {
  Json layout = kx7TestLayout();
  layout["commands"] = Json::array({tcpCommand("c9")});
  putLayout(7, layout);
  Kx7Call r = call("kx7_delete_command", {{"device_id", "7"}, {"command_id", "c9"}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(r.value["danglingReferences"], Json::array());
  EXPECT_FALSE(r.value.contains("note"));
  EXPECT_EQ(storedLayout()["commands"], Json::array());
}

}  // namespace command_tools_test
}  // namespace command_tools_test
}  // namespace brelo::test
