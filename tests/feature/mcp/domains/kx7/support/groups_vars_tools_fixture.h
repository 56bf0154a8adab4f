#pragma once
// The tool frame with the meta tools registered, so that tools left out of
// tools/list are reached the way a client reaches them: through
// mcp_invoke_readonly_tool or mcp_invoke_tool with confirm_tool.
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"
#include "feature/mcp/mcp_meta_tools.h"

namespace brelo::test {

class GroupsVarsToolsTest : public Kx7ToolsTest {
 protected:
  void SetUp() override {
    Kx7ToolsTest::SetUp();
    registerMcpMetaTools(*server, {});
  }

};

}  // namespace brelo::test
