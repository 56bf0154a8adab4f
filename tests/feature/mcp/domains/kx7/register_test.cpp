#include "feature/mcp/domains/kx7/register.h"

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {
namespace register_test {

// Named, not anonymous: the unity build joins these files.
namespace register_test {

std::vector<std::string> keysOf(const Json& map) {
  std::vector<std::string> out;
  for (auto it = map.begin(); it != map.end(); ++it) out.push_back(it.key());
  return out;
}

TEST(Kx7InputSchema, DefinitionsFollowReferences) {
  struct Case {
    const char* properties;
    QStringList required;
    std::vector<std::string> defs;  // empty: no "$defs" at all
  } cases[] = {
      {R"({"name": {"type": "string"}})", {}, {}},
      {R"({"mappings": {"$ref": "#/$defs/indexMappings"}})", {"mappings"}, {"indexMappings", "indexMapping"}},
      {R"({"a": {"$ref": "#/$defs/nope"}, "b": {"$ref": "#/$defs/deviceId"}})", {}, {"deviceId"}},
      {R"({"a": {"$ref": "#/$defs/"}, "b": {"$ref": "#/components/deviceId"}})", {}, {}},
      {R"({"list": {"type": "array", "items": [{"$ref": "#/$defs/pageId"}, {"$ref": "#/$defs/indexMapping"},
          {"$ref": "#/$defs/pageId"}]}})", {}, {"pageId", "indexMapping"}},
  };
  for (const Case& c : cases) {
    const Json props = Json::parse(c.properties);
    const Json schema = _kx7InputSchema(props, c.required);
    if (c.defs.empty()) {
      EXPECT_FALSE(schema.contains("$defs")) << c.properties;
      EXPECT_EQ(keysOf(schema).front(), "type") << c.properties;
    } else {
      ASSERT_TRUE(schema.contains("$defs")) << c.properties;
      EXPECT_EQ(keysOf(schema["$defs"]), c.defs) << c.properties;
      EXPECT_EQ(keysOf(schema).front(), "$defs") << c.properties;
    }
    EXPECT_EQ(schema["type"], "object");
    EXPECT_EQ(schema["properties"], props);
    if (c.required.isEmpty()) EXPECT_FALSE(schema.contains("required")) << c.properties;
    else EXPECT_EQ(schema["required"], Json::array({"mappings"})) << c.properties;
  }
}

TEST(Kx7InputSchema, SchemasOwnTheirCopies) {
  const Json props = Json::parse(R"({"m": {"$ref": "#/$defs/indexMappings"}})");
  Json first = _kx7InputSchema(props);
  const Json second = _kx7InputSchema(props);
  first["$defs"]["indexMapping"]["description"] = "changed";
  first["$defs"]["extra"] = Json::object();
  EXPECT_EQ(_kx7InputSchema(props), second);
  EXPECT_EQ(_kx7SchemaDefs()["indexMapping"], second["$defs"]["indexMapping"]);
  EXPECT_FALSE(_kx7SchemaDefs().contains("extra"));
  EXPECT_EQ(keysOf(_kx7SchemaDefs()),
            (std::vector<std::string>{"deviceId", "pageId", "commandId", "componentId", "targetId", "expectedVersion",
                                      "indexMapping", "indexMappings", "componentPartial", "commandPartial"}));
}

QString promptText(const McpServer& server, const char* name, const Json& args) {
  for (const McpPrompt& p : server.prompts()) {
    if (p.name != QLatin1String(name)) continue;
    const Json messages = p.builder(args);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["role"], "user");
    EXPECT_EQ(messages[0]["content"]["type"], "text");
    return jsonString(messages[0]["content"]["text"]);
  }
  ADD_FAILURE() << "no prompt " << name;
  return {};
}

struct PromptsFixture : ::testing::Test {
  McpServer server{QStringLiteral("test")};
  void SetUp() override { _registerPrompts(server); }
};

TEST_F(PromptsFixture, RegisteredInOrderWithArguments) {
  std::vector<QString> names;
  for (const McpPrompt& p : server.prompts()) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<QString>{"kx7_matrix_dropdown", "kx7_button_grid_radio", "kx7_insert_preset",
                                         "kx7_import_kit", "kx7_fix_and_verify"}));
  EXPECT_EQ(*server.prompts()[4].arguments,
            Json::parse(R"([{"name": "device_id", "description": "Target device id", "required": true}])"));
  EXPECT_EQ(server.prompts()[0].arguments->size(), 5u);
  EXPECT_EQ((*server.prompts()[0].arguments)[0]["required"], false);
}

TEST_F(PromptsFixture, MatrixDropdownDefaults) {
  const QString text = promptText(server, "kx7_matrix_dropdown", Json::object());
  EXPECT_TRUE(text.startsWith("Build a stylized HDMI source-select matrix.\n\nPREFERRED oneshot"));
  EXPECT_TRUE(text.contains("\n0) kx7_list_devices — pick isKx7LayoutSurface=true."));
  const QString fence1 = QStringLiteral(
      "```json\n{\n  \"device_id\": \"<device_id>\",\n  \"rows\": 2,\n  \"columns\": 2,\n  \"options\": [\n"
      "    \"hdmi1\",\n    \"hdmi2\",\n    \"hdmi3\",\n    \"hdmi4\"\n  ],\n  \"cell_type\": \"dropdownWithLabel\",\n"
      "  \"style\": \"polished\"\n}\n```\nReturns flat page_id");
  EXPECT_TRUE(text.contains(fence1)) << text.toStdString();
  EXPECT_TRUE(text.contains("\"options_display_labels\": [\"HDMI 1\",\"HDMI 2\",\"HDMI 3\",\"HDMI 4\"],"));
  EXPECT_TRUE(text.contains("  \"rows\": 2,\n  \"columns\": 2,\n  \"shared_command_id\": \"<command_id>\""));
  EXPECT_TRUE(text.endsWith("NEVER preview templates with kx7_execute_command.\nStuck? brelo://kx7/easy-mode."));
  EXPECT_FALSE(text.contains(QStringLiteral("«")));
}

TEST_F(PromptsFixture, MatrixDropdownArguments) {
  const QString text = promptText(server, "kx7_matrix_dropdown",
                                  Json::parse(R"({"device_id": " d7 ", "rows": "x", "columns": "3",
                                                  "options": " a, ,b ", "labels": "A,B"})"));
  EXPECT_TRUE(text.contains("0) Using device_id=d7 (confirm isKx7LayoutSurface=true)."));
  EXPECT_TRUE(text.contains("  \"device_id\": \"d7\",\n  \"rows\": 2,\n  \"columns\": 3,\n  \"options\": [\n    \"a\",\n"
                            "    \"b\"\n  ],"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("  \"options_display_labels\": [\n    \"A\",\n    \"B\"\n  ]\n}\n```"));
  EXPECT_TRUE(text.contains("  \"rows\": x,\n  \"columns\": 3,\n"));
  EXPECT_TRUE(text.contains("  \"options\": [\"a\",\"b\"],\n  \"options_display_labels\": [\"A\",\"B\"],"));
}

TEST_F(PromptsFixture, OtherPromptsFillTheirValues) {
  struct Case {
    const char* prompt;
    const char* args;
    std::vector<QString> contains;
  } cases[] = {
      {"kx7_import_kit", R"({"device_id": "d1", "kit_id": "k9"})",
       {"Import a layout kit (command pack) on device_id=d1.\n",
        "\n3) Using kit_id=k9. Optional confirm (extended): mcp_invoke_readonly_tool name=kx7_get_layout_kit",
        "{\"device_id\":\"d1\",\"kit_id\":\"<kit_id>\",\"page_id\":\"<page_id>\",\"mode\":\"minimal\"}"}},
      {"kx7_import_kit", R"({"device_id": "d1"})",
       {"\n3) kx7_list_layout_kits — filter with query/tag/category; pick kit_id."}},
      {"kx7_insert_preset", R"({"device_id": "d2"})",
       {"(using dpad5 unless you choose another)", "\"preset_id\":\"dpad5\",\"origin_x\":40"}},
      {"kx7_insert_preset", R"({"device_id": "d2", "preset_id": "mosaic"})", {"\"preset_id\":\"mosaic\""}},
      {"kx7_button_grid_radio", R"({"device_id": "d3", "rows": "4"})",
       {"  \"rows\": 4,\n  \"columns\": 2,\n", "kx7_set_variable {\"device_id\":\"d3\",\"id\":\"route_sel\""}},
      {"kx7_fix_and_verify", R"({})",
       {"Done-check for device_id=<device_id>:\n\n1) kx7_verify_layout {\"device_id\":\"<device_id>\"}"}},
  };
  for (const Case& c : cases) {
    const QString text = promptText(server, c.prompt, Json::parse(c.args));
    for (const QString& part : c.contains) EXPECT_TRUE(text.contains(part)) << c.prompt << c.args << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("«"))) << c.prompt;
  }
  EXPECT_FALSE(promptText(server, "kx7_import_kit", Json::parse(R"({"device_id": "d1"})")).contains("Using kit_id"));
}

TEST(Kx7Prompts, FenceIndentsByTwo) {
  EXPECT_EQ(_fence(Json::parse(R"({"a": [1]})")), QStringLiteral("```json\n{\n  \"a\": [\n    1\n  ]\n}\n```"));
}

}  // namespace register_test
}  // namespace register_test
}  // namespace brelo::mcp
