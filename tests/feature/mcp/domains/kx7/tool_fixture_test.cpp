#include <gtest/gtest.h>

#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace tool_fixture_test {

namespace tool_fixture_test {

using Kx7ToolFixture = Kx7ToolsTest;

TEST_F(Kx7ToolFixture, UnknownToolsAndStoredLayouts) {
  const Kx7Call c = call(QStringLiteral("kx7_no_such_tool"), Json::object());
  EXPECT_TRUE(c.rpcError || c.isError) << c.rpc.dump();
  putLayout(7, kx7TestLayout());
  const Json stored = storedLayout(7);
  ASSERT_TRUE(stored.contains("pages"));
  EXPECT_EQ(stored["pages"][0]["id"], "p1");
}

}  // namespace tool_fixture_test
}  // namespace tool_fixture_test
}  // namespace brelo::test
