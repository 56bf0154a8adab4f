#pragma once
// The command, macro and folder tools are extended tools: with hot tools
// registered, tools/call refuses them and clients reach them through the
// invoke meta tools, which run them with McpServer::callTool. The frame's
// call() runs them the same way, device lock included.
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace command_tools_support {

using ExtendedToolsTest = Kx7ToolsTest;

}  // namespace command_tools_support
}  // namespace brelo::test
