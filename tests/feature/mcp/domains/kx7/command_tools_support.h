#pragma once
// The command, macro and folder tools are extended tools: with hot tools
// registered, tools/call refuses them and clients reach them through the
// invoke meta tools, which run them with McpServer::callTool. These tests
// call them the same way, device lock included.
#include <exception>

#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace command_tools_support {

class ExtendedToolsTest : public Kx7ToolsTest {
 protected:
  Kx7Call call(const QString& tool, const Json& arguments) {
    Kx7Call out;
    try {
      const McpToolResult result = run(server->callTool(tool, arguments));
      out.rpc = result.toJson();
      out.isError = result.isError;
      if (!result.content.empty()) out.text = result.content.front().text;
    } catch (const std::exception& e) {
      out.rpcError = true;
      out.text = QString::fromUtf8(e.what());
      return out;
    }
    out.value = Json::parse(out.text.toStdString(), nullptr, false);
    if (out.value.is_discarded()) out.value = nullptr;
    return out;
  }
};

}  // namespace command_tools_support
}  // namespace brelo::test
