#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace dry_run_argument_test {

// The refusal's text, also when it came with a code.
QString errorText(const Kx7Call& c) {
  if (c.value.is_object() && c.value.contains("error") && c.value["error"].is_string())
    return QString::fromStdString(c.value["error"].get<std::string>());
  return c.text;
}

class McpKx7DryRunArgument : public Kx7ToolsTest {
 protected:
  void SetUp() override {
    Kx7ToolsTest::SetUp();
    Json layout = kx7TestLayout(Json::array(
        {Json{{"id", "b1"}, {"type", "button"}, {"text", "Go"}, {"x", 10}, {"y", 10}, {"width", 100}, {"height", 60}}}));
    layout["pages"].push_back(Json{{"id", "p2"}, {"name", "Second"}, {"components", Json::array()}});
    putLayout(7, layout);
  }

  struct Named {
    const char* tool;
    Json args;
  };
  // Calls that write when run live, one per tool named by the fault.
  std::vector<Named> writingCalls() {
    return {
        {"kx7_save_layout", {{"device_id", "7"}, {"layout", storedLayout()}}},
        {"kx7_batch_nudge_components", {{"device_id", "7"}, {"component_ids", {"b1"}}, {"dx", 10}}},
        {"kx7_add_page", {{"device_id", "7"}, {"name", "Third"}}},
        {"kx7_scale_layout", {{"device_id", "7"}, {"scale", 0.5}}},
    };
  }
};

// A preview asked in any form but the JSON boolean is refused naming
// "dry_run", and nothing is written; true previews and false writes.
TEST_F(McpKx7DryRunArgument, ADryRunThatIsNoBooleanIsRefusedAndWritesNothing) {
  for (const Named& n : writingCalls()) {
    for (const Json& unreadable : {Json("true"), Json("yes"), Json(1), Json::object(), Json::array({true})}) {
      const Json before = storedLayout();
      Json args = n.args;
      args["dry_run"] = unreadable;
      const Kx7Call c = callThroughMetaTools(QString::fromLatin1(n.tool), args);
      const std::string where = std::string(n.tool) + " dry_run=" + unreadable.dump();
      EXPECT_FALSE(c.rpcError) << where << ": " << c.text.toStdString();
      EXPECT_TRUE(c.isError) << where << ": " << c.text.toStdString();
      EXPECT_EQ(errorText(c), QStringLiteral("%1: \"dry_run\" must be a boolean (got: %2)")
                                .arg(QLatin1String(n.tool), QLatin1String(unreadable.is_string() ? "string"
                                                                          : unreadable.is_number() ? "integer"
                                                                          : unreadable.is_object() ? "object"
                                                                                                   : "array")))
          << where;
      EXPECT_EQ(storedLayout(), before) << where;
    }
    const Json before = storedLayout();
    Json preview = n.args;
    preview["dry_run"] = true;
    const Kx7Call previewed = callThroughMetaTools(QString::fromLatin1(n.tool), preview);
    EXPECT_FALSE(previewed.isError) << n.tool << ": " << previewed.text.toStdString();
    EXPECT_EQ(storedLayout(), before) << n.tool;
    Json live = n.args;
    live["dry_run"] = false;
    const Kx7Call saved = callThroughMetaTools(QString::fromLatin1(n.tool), live);
    EXPECT_FALSE(saved.isError) << n.tool << ": " << saved.text.toStdString();
    EXPECT_NE(storedLayout()["lastModifiedEpochMs"], before["lastModifiedEpochMs"]) << n.tool;
  }
}

// A tool without a dry run refuses one instead of making the change.
TEST_F(McpKx7DryRunArgument, ADryRunAskedOfAToolWithoutOneIsRefused) {
  const Named calls[] = {
      {"kx7_update_component",
       {{"device_id", "7"}, {"page_id", "p1"}, {"component_id", "b1"}, {"patch", {{"x", 50}}}}},
      {"kx7_delete_page", {{"device_id", "7"}, {"page_id", "p2"}}},
  };
  for (const Named& n : calls) {
    for (const Json& asked : {Json(true), Json("true"), Json(1)}) {
      const Json before = storedLayout();
      Json args = n.args;
      args["dry_run"] = asked;
      const Kx7Call c = callThroughMetaTools(QString::fromLatin1(n.tool), args);
      EXPECT_TRUE(c.isError) << n.tool << " " << asked.dump() << ": " << c.text.toStdString();
      EXPECT_TRUE(errorText(c).startsWith(QLatin1String(n.tool) + QStringLiteral(": \"dry_run\" is not supported")))
          << c.text.toStdString();
      EXPECT_EQ(storedLayout(), before) << n.tool;
    }
    // "false" asks for what the tool does anyway.
    const Json before = storedLayout();
    Json args = n.args;
    args["dry_run"] = false;
    const Kx7Call c = callThroughMetaTools(QString::fromLatin1(n.tool), args);
    EXPECT_FALSE(c.isError) << n.tool << ": " << c.text.toStdString();
    EXPECT_NE(storedLayout(), before) << n.tool;
  }
}

// Tools that preview unless told false read "dry_run" with the one boolean
// reader too: "true", "false", 1 and 0 are refused with the words every other
// tool uses, and nothing is written; false writes.
TEST_F(McpKx7DryRunArgument, AToolThatPreviewsByDefaultRefusesADryRunThatIsNoBoolean) {
  const Named calls[] = {
      {"kx7_batch_remove_components", {{"device_id", "7"}, {"component_ids", {"b1"}}}},
      {"kx7_apply_review_fixes", {{"device_id", "7"}}},
  };
  for (const Named& n : calls) {
    for (const Json& unreadable : {Json("true"), Json("false"), Json(1), Json(0)}) {
      const Json before = storedLayout();
      Json args = n.args;
      args["dry_run"] = unreadable;
      const Kx7Call c = callThroughMetaTools(QString::fromLatin1(n.tool), args);
      const std::string where = std::string(n.tool) + " dry_run=" + unreadable.dump();
      EXPECT_TRUE(c.isError) << where << ": " << c.text.toStdString();
      EXPECT_EQ(errorText(c), QStringLiteral("%1: \"dry_run\" must be a boolean (got: %2)")
                                .arg(QLatin1String(n.tool),
                                     QLatin1String(unreadable.is_string() ? "string" : "integer")))
          << where;
      EXPECT_EQ(storedLayout(), before) << where;
    }
  }
  const Json before = storedLayout();
  const Kx7Call removed = callThroughMetaTools(
      QStringLiteral("kx7_batch_remove_components"), {{"device_id", "7"}, {"component_ids", {"b1"}}, {"dry_run", false}});
  EXPECT_FALSE(removed.isError) << removed.text.toStdString();
  EXPECT_NE(storedLayout(), before);
}

// Every layout tool: without a declared dry run, "dry_run": true is refused;
// with one, a text is refused, whatever the tool's default.
TEST_F(McpKx7DryRunArgument, EveryToolReadsItsDryRunOneWay) {
  int without = 0;
  int with = 0;
  for (const McpTool& tool : server->tools()) {
    if (tool.domain != QLatin1String("kx7") || !tool.inputSchema) continue;
    const Json properties = tool.inputSchema->value("properties", Json::object());
    const bool declared = properties.contains("dry_run");
    const Json before = storedLayout();
    const Json args = {{"device_id", "7"}, {"dry_run", declared ? Json("false") : Json(true)}};
    const Kx7Call c = call(tool.name, args);
    const std::string where = tool.name.toStdString();
    EXPECT_TRUE(c.isError) << where << ": " << c.text.toStdString();
    EXPECT_TRUE(errorText(c).startsWith(tool.name + QStringLiteral(": \"dry_run\" "))) << where << ": " << c.text.toStdString();
    EXPECT_EQ(storedLayout(), before) << where;
    ++(declared ? with : without);
  }
  EXPECT_GT(with, 10);
  EXPECT_GT(without, 10);
}

}  // namespace dry_run_argument_test
}  // namespace brelo::test
