#pragma once
// Calls of the layout edit tools from their tests. Hot tools go through the
// server's JSON-RPC dispatch; extended ones, which tools/call refuses by
// design, through the server's own invoke path (the one the meta tools
// use), with an unexpected handler failure reported as the dispatch would.
#include <exception>
#include <string>
#include <vector>

#include "common/json.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::test {

class Kx7LayoutEditTest : public Kx7ToolsTest {
 protected:
  Kx7Call invoke(const QString& tool, const Json& arguments) {
    const McpTool* t = server->findTool(tool);
    if (!t || t->isHot()) return call(tool, arguments);
    Kx7Call out;
    try {
      const McpToolResult result = run(server->callTool(tool, arguments));
      out.rpc = Json{{"result", result.toJson()}};
      out.isError = result.isError;
      if (!result.content.empty()) out.text = result.content.front().text;
    } catch (const std::exception& e) {
      out.rpcError = true;
      out.text = QStringLiteral("Tool ") + tool + QStringLiteral(" failed: ") + QString::fromUtf8(e.what());
      out.rpc = Json{{"error", {{"code", -32603}, {"message", out.text.toStdString()}}}};
      return out;
    }
    out.value = Json::parse(out.text.toStdString(), nullptr, false);
    if (out.value.is_discarded()) out.value = nullptr;
    return out;
  }

  // The component with the id on any page of the layout, or null.
  static Json componentIn(const Json& layout, const std::string& id) {
    for (const Json& page : layout.value("pages", Json::array()))
      for (const Json& c : page.value("components", Json::array()))
        if (c.is_object() && c.value("id", Json()) == id) return c;
    return nullptr;
  }

  static Json groupIn(const Json& layout, const std::string& id) {
    for (const Json& g : layout.value("buttonGroups", Json::array()))
      if (g.is_object() && g.value("id", Json()) == id) return g;
    return nullptr;
  }

  static std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
  }
};

}  // namespace brelo::test
