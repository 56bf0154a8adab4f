#include <string>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/register.h"
#include "feature/mcp/domains/kx7/support/forwarding_kx7_bridge.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace layout_save_warning_test {

namespace layout_save_warning_test {

// The app bridge whose saves report that the lenient reader recovered the
// layout, as when it had to drop an entry.
class RecoveringBridge final : public ForwardingKx7Bridge {
 public:
  using ForwardingKx7Bridge::ForwardingKx7Bridge;
  static constexpr const char* kNote = "Recovered via lenient path with 1 issue(s): Skipped invalid button group: x";
  QCoro::Task<QString> saveLayoutJson(QString id, QString text) override {
    co_await m_inner.saveLayoutJson(id, text);
    co_return QString::fromLatin1(kNote);
  }
  QCoro::Task<QString> saveLayoutJsonIfVersion(QString id, QString text, qint64 expectedEpoch) override {
    co_await m_inner.saveLayoutJsonIfVersion(id, text, expectedEpoch);
    co_return QString::fromLatin1(kNote);
  }
};

Json button(const char* id, double x) {
  return Json{{"id", id}, {"type", "button"}, {"text", id}, {"x", x}, {"y", 10}, {"width", 80}, {"height", 40}};
}

// Two pages; buttons b1..b4 on p1, b1 and b2 in group g1; one command, macro,
// folder and variable.
Json richLayout() {
  Json layout = kx7TestLayout(Json::array({button("b1", 0), button("b2", 100), button("b3", 200), button("b4", 300)}));
  layout["pages"][0]["components"][0]["groupIndexValues"] = {{"index", 0}};
  layout["pages"][0]["components"][1]["groupIndexValues"] = {{"index", 1}};
  Json second = layout["pages"][0];
  second["id"] = "p2";
  second["name"] = "Two";
  second["components"] = Json::array();
  layout["pages"].push_back(second);
  layout["commands"] = Json::array({Json{{"id", "c1"}, {"name", "Route"}, {"type", "custom"}, {"protocol", "tcp"},
                                         {"target", "127.0.0.1"}, {"port", 23}, {"payloadString", "R"}}});
  layout["macros"] = Json::array({Json{{"id", "m1"}, {"name", "M"}, {"steps", Json::array()}}});
  layout["commandFolders"] = Json::array({Json{{"id", "f1"}, {"name", "F"}}});
  layout["variables"] = Json::array({Json{{"id", "v1"}, {"name", "V"}, {"type", "string"}, {"value", ""}}});
  layout["buttonGroups"] = Json::array({Json{{"id", "g1"},
                                             {"name", "Row"},
                                             {"componentIds", {"b1", "b2"}},
                                             {"commandTemplate", "R"},
                                             {"sharedCommandId", "c1"}}});
  return layout;
}

class SaveWarning : public Kx7ToolsTest {
 protected:
  void SetUp() override {
    Kx7ToolsTest::SetUp();
    recovering = std::make_unique<RecoveringBridge>(*bridge);
    server = std::make_unique<McpServer>(QStringLiteral("Test"));
    mcp::registerMcpKx7Tools(*server, *recovering);
    putLayout(7, richLayout());
  }
  void TearDown() override {
    server.reset();
    recovering.reset();
    Kx7ToolsTest::TearDown();
  }
  std::unique_ptr<RecoveringBridge> recovering;
};

// Every writing tool hands the recovery note of its save to the client.
TEST_F(SaveWarning, EveryWritingToolAnswersTheRecoveryNote) {
  const std::pair<const char*, Json> calls[] = {
      {"kx7_update_group", {{"group_id", "g1"}, {"patch", {{"name", "N"}}}}},
      {"kx7_add_group", {{"group", {{"name", "G"}, {"componentIds", {"b3"}}}}}},
      {"kx7_add_component_to_group", {{"group_id", "g1"}, {"component_id", "b4"}}},
      {"kx7_remove_component_from_group", {{"component_id", "b1"}}},
      {"kx7_remove_group", {{"group_id", "g1"}}},
      {"kx7_update_layout", {{"patch", {{"name", "L"}}}}},
      {"kx7_update_page", {{"page_id", "p1"}, {"patch", {{"name", "P"}}}}},
      {"kx7_delete_page", {{"page_id", "p2"}}},
      {"kx7_add_command", {{"command", {{"name", "New"}, {"type", "custom"}, {"protocol", "tcp"},
                                        {"target", "127.0.0.1"}, {"port", 23}, {"payloadString", "N"}}}}},
      {"kx7_update_command", {{"command_id", "c1"}, {"patch", {{"name", "R2"}}}}},
      {"kx7_delete_macro", {{"macro_id", "m1"}}},
      {"kx7_delete_command_folder", {{"folder_id", "f1"}}},
      {"kx7_delete_variable", {{"variable_id", "v1"}}},
      {"kx7_remove_component", {{"page_id", "p1"}, {"component_id", "b3"}}},
      {"kx7_add_page", {{"name", "Extra"}}},
      {"kx7_delete_command", {{"command_id", "c1"}}},
  };
  for (const auto& [tool, given] : calls) {
    Json args = given;
    args["device_id"] = "7";
    const Kx7Call c = call(QString::fromLatin1(tool), args);
    ASSERT_FALSE(c.isError || c.rpcError) << tool << ": " << c.text.toStdString();
    EXPECT_EQ(c.value.value("saveWarning", std::string()), RecoveringBridge::kNote) << tool << ": " << c.text.toStdString();
  }
}

// A stored layout the strict reader refuses: the tools work on what the
// lenient reader kept, so a write drops the entries it skipped, and the
// answer says which. Once rewritten, the next write warns of nothing.
TEST_F(Kx7ToolsTest, AWriteOverAPartlyReadStoredLayoutNamesWhatItLeftOut) {
  Json layout = richLayout();
  layout["commands"].push_back(Json{{"id", "c2"}, {"name", "Half"}, {"type", "custom"}, {"protocol", "tcp"},
                                    {"target", "127.0.0.1"}, {"port", 80.5}, {"payloadString", "H"}});
  putLayout(7, layout);

  const Kx7Call first = call("kx7_update_page", {{"device_id", "7"}, {"page_id", "p1"}, {"patch", {{"name", "P"}}}});
  ASSERT_FALSE(first.isError || first.rpcError) << first.text.toStdString();
  const std::string warning = first.value.value("saveWarning", std::string());
  EXPECT_NE(warning.find("not in the saved layout: Skipped invalid custom command: "), std::string::npos) << warning;
  EXPECT_NE(warning.find(" | left out: command \"c2\""), std::string::npos) << warning;
  ASSERT_EQ(storedLayout()["commands"].size(), 1u);

  const Kx7Call second = call("kx7_update_page", {{"device_id", "7"}, {"page_id", "p1"}, {"patch", {{"name", "Q"}}}});
  ASSERT_FALSE(second.isError || second.rpcError) << second.text.toStdString();
  EXPECT_FALSE(second.value.contains("saveWarning")) << second.text.toStdString();

  // Text that is no JSON at all is replaced whole: the answer says so too.
  putDevice(8, QStringLiteral("{\"pages\": ["));
  const Kx7Call over = call("kx7_update_layout", {{"device_id", "8"}, {"patch", {{"name", "L"}}}});
  ASSERT_FALSE(over.isError || over.rpcError) << over.text.toStdString();
  EXPECT_EQ(over.value.value("saveWarning", std::string())
                .rfind("The stored layout could not be read at all; this save replaced its text, which is not kept: "
                       "Stored layout is not valid JSON: ",
                       0),
            0u)
      << over.text.toStdString();
}

// A stored layout neither reader takes is replaced by the write: the answer
// says so, and never that the original was preserved for recovery.
TEST_F(Kx7ToolsTest, AWriteOverAnUnreadableStoredLayoutSaysItReplacedIt) {
  Json layout = richLayout();
  layout["version"] = "9.9.9";
  const QString original = QString::fromStdString(layout.dump());
  putDevice(8, original);
  const Kx7Call over = call("kx7_update_layout", {{"device_id", "8"}, {"patch", {{"name", "L"}}}});
  ASSERT_FALSE(over.isError || over.rpcError) << over.text.toStdString();
  const std::string warning = over.value.value("saveWarning", std::string());
  // Nothing was recovered from it either: the strict failure is told alone.
  EXPECT_EQ(warning,
            "The stored layout could not be read at all; this save replaced its text, which is not "
            "kept: Layout did not pass strict validation (Unsupported layout version: 9.9.9).");
  EXPECT_EQ(warning.find("Recovered a partial layout"), std::string::npos) << warning;
  EXPECT_EQ(warning.find("Original data was preserved"), std::string::npos) << warning;
  EXPECT_EQ(warning.find("could only be read in part"), std::string::npos) << warning;
  EXPECT_NE(storedLayout(8), Json::parse(original.toStdString()));
}

}  // namespace layout_save_warning_test
}  // namespace layout_save_warning_test
}  // namespace brelo::test
