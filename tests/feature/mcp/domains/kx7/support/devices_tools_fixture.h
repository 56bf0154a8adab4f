#pragma once
// The kx7 test frame with the meta tools registered, so extended tools are
// called the way a client reaches them: through mcp_invoke_readonly_tool or
// mcp_invoke_tool, while hot tools go straight to tools/call.
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"
#include "feature/mcp/mcp_meta_tools.h"

namespace brelo::test::devices_support {

class DevicesToolsTest : public Kx7ToolsTest {
 protected:
  void SetUp() override {
    Kx7ToolsTest::SetUp();
    registerMcpMetaTools(*server, {});
  }

};

}  // namespace brelo::test::devices_support
