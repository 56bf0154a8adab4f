#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace argument_kinds_test {

// A text property of a tool's input schema: "string" as its type (alone or
// among others), directly or through a "#/$defs/..." reference.
bool declaresText(const Json& schema, const Json& property) {
  const Json* p = &property;
  for (int depth = 0; depth < 4 && p->is_object() && p->contains("$ref"); ++depth) {
    const std::string ref = p->at("$ref").get<std::string>();
    const std::string prefix = "#/$defs/";
    if (ref.rfind(prefix, 0) != 0 || !schema.contains("$defs")) return false;
    const Json& defs = schema.at("$defs");
    const auto def = defs.find(ref.substr(prefix.size()));
    if (def == defs.end()) return false;
    p = &*def;
  }
  if (!p->is_object() || !p->contains("type")) return false;
  const Json& type = p->at("type");
  if (type.is_string()) return type == "string";
  if (type.is_array())
    for (const Json& t : type)
      if (t == "string") return true;
  return false;
}

// Arguments that let a call get past its required ones: device 7, page p1.
Json baseArguments(const Json& schema) {
  Json args = Json::object();
  if (!schema.contains("required")) return args;
  for (const Json& r : schema.at("required")) {
    const std::string key = r.get<std::string>();
    const Json property = schema.at("properties").value(key, Json::object());
    if (key == "device_id") args[key] = "7";
    else if (key == "page_id") args[key] = "p1";
    else if (declaresText(schema, property)) args[key] = "x";
    else if (property.value("type", Json()) == "array") args[key] = Json::array();
    else if (property.value("type", Json()) == "object") args[key] = Json::object();
    else if (property.value("type", Json()) == "integer" || property.value("type", Json()) == "number") args[key] = 1;
  }
  return args;
}

// Every declared argument given a plausible value, so that a call gets as
// far into its handler as it can: ids of the test layout, "x" for other
// texts, 1 for numbers, false for switches (a preview where there is one),
// empty lists and maps, and the detailed answer.
Json fullArguments(const Json& schema) {
  Json args = baseArguments(schema);
  for (auto it = schema.at("properties").begin(); it != schema.at("properties").end(); ++it) {
    const std::string& key = it.key();
    if (args.contains(key) || key == "expected_version" || key == "expected_last_modified_ms") continue;
    const Json type = it.value().value("type", Json());
    if (key == "response_format") args[key] = "detailed";
    else if (key == "dry_run") args[key] = true;
    else if (key == "component_id") args[key] = "d1";
    else if (declaresText(schema, it.value())) args[key] = "x";
    else if (type == "boolean") args[key] = false;
    else if (type == "integer" || type == "number") args[key] = 1;
    else if (type == "array") args[key] = Json::array();
    else if (type == "object") args[key] = Json::object();
  }
  return args;
}

class McpKx7ArgumentKinds : public Kx7ToolsTest {};

// Every text argument of every layout tool, given as a number, a boolean, an
// object or a list: the tool refuses it (or reads it as it documents) as a
// tool result; none escapes as the JSON-RPC internal error.
TEST_F(McpKx7ArgumentKinds, NoTextArgumentOfAnotherKindIsAnInternalError) {
  Json layout = kx7TestLayout(Json::array(
      {Json{{"id", "d1"}, {"type", "dropdown"}, {"x", 10}, {"y", 10}, {"width", 200}, {"height", 48},
            {"options", Json::array({"1", "2"})}}}));
  const Json wrongKinds[] = {Json(7), Json(2.5), Json(true), Json::object({{"a", 1}}), Json::array({"p1"})};
  int checked = 0;
  for (const McpTool& tool : server->tools()) {
    if (tool.domain != QLatin1String("kx7") || !tool.inputSchema) continue;
    const Json& schema = *tool.inputSchema;
    if (!schema.contains("properties")) continue;
    for (auto it = schema.at("properties").begin(); it != schema.at("properties").end(); ++it) {
      if (it.key() == "device_id" || !declaresText(schema, it.value())) continue;
      for (const Json& bad : wrongKinds) {
        for (const bool full : {false, true}) {
          putLayout(7, layout);
          Json args = full ? fullArguments(schema) : baseArguments(schema);
          args[it.key()] = bad;
          const Kx7Call answer = call(tool.name, args);
          EXPECT_FALSE(answer.rpcError) << tool.name.toStdString() << " " << it.key() << " = " << bad.dump()
                                        << (full ? " (all arguments)" : "") << ": " << answer.text.toStdString();
          ++checked;
        }
      }
    }
  }
  // The layout tools declare text arguments by the dozen; none found means
  // the walk read no schema.
  EXPECT_GT(checked, 100);
}

// The arguments that used to fail as internal errors: each refusal is a tool
// error naming its argument.
TEST_F(McpKx7ArgumentKinds, WrongKindOfTextIsRefusedNamingTheArgument) {
  putLayout(7, kx7TestLayout());
  struct Case {
    const char* tool;
    const char* key;
    Json args;
  };
  const Case cases[] = {
      {"kx7_list_variables", "page_id", {{"device_id", "7"}}},
      {"kx7_create_component_grid", "cell_type", {{"device_id", "7"}, {"page_id", "p1"}, {"rows", 1}, {"columns", 2}}},
      {"kx7_compose_matrix_page", "target_id", {{"device_id", "7"}}},
      {"kx7_compose_matrix_page", "page_id", {{"device_id", "7"}}},
      {"kx7_scale_layout", "target_id", {{"device_id", "7"}}},
      {"kx7_scale_layout", "origin", {{"device_id", "7"}, {"target_id", "pc_1080"}}},
      {"kx7_scale_layout", "page_id", {{"device_id", "7"}, {"target_id", "pc_1080"}}},
      {"kx7_apply_review_fixes", "page_id", {{"device_id", "7"}}},
      {"kx7_list_design_targets", "target_class", Json::object()},
      {"kx7_add_device", "tag", {{"product_kx_id", "-2"}, {"name", "Panel"}, {"ip", "127.0.0.1"}}},
      {"kx7_add_device", "username", {{"product_kx_id", "-2"}, {"name", "Panel"}, {"ip", "127.0.0.1"}}},
      {"kx7_add_device", "password", {{"product_kx_id", "-2"}, {"name", "Panel"}, {"ip", "127.0.0.1"}}},
  };
  for (const Case& c : cases) {
    for (const Json& bad : {Json(5), Json(false), Json::object(), Json::array()}) {
      Json args = c.args;
      args[c.key] = bad;
      const Kx7Call answer = call(QString::fromLatin1(c.tool), args);
      const std::string where = std::string(c.tool) + " " + c.key + " = " + bad.dump();
      EXPECT_FALSE(answer.rpcError) << where << ": " << answer.text.toStdString();
      EXPECT_TRUE(answer.isError) << where << ": " << answer.text.toStdString();
      EXPECT_TRUE(answer.text.contains(QLatin1String(c.key))) << where << ": " << answer.text.toStdString();
    }
  }
}

}  // namespace argument_kinds_test
}  // namespace brelo::test
