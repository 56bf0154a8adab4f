#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "feature/mcp/domains/kx7/support/groups_vars_tools_fixture.h"

namespace brelo::test {
namespace variable_tools_test {

namespace variable_tools_test {

Json variablesLayout() {
  Json layout = kx7TestLayout(Json::array({Json{{"id", "d1"}, {"type", "dropdown"}, {"x", 0}, {"y", 0},
                                                {"width", 200}, {"height", 48}, {"options", {"1", "2"}},
                                                {"variableId", "vol"}}}));
  layout["variables"] = Json::parse(R"([
      {"id": "vol", "name": "Volume", "type": "number", "value": 3, "pageId": "p1"},
      {"id": "src", "name": "Source", "type": "string", "value": "hdmi"},
      {"id": "quiet", "name": "Quiet", "type": "boolean"}])");
  return layout;
}

const Json* storedVariable(const Json& layout, const std::string& id) {
  for (const Json& v : layout["variables"])
    if (v.value("id", std::string()) == id) return &v;
  return nullptr;
}

class VariableTools : public GroupsVarsToolsTest {
 protected:
  void SetUp() override {
    GroupsVarsToolsTest::SetUp();
    putLayout(7, variablesLayout());
  }
  // An open layout page on `deviceId` whose live store knows vol and quiet.
  kx7::CommandExecutor::PageRegistration openPage(int deviceId) {
    live = std::make_shared<kx7::VariableManager>();
    live->registerVariable(std::make_shared<kx7::LayoutVariable>("vol", "Volume", kx7::VariableType::number,
                                                                 kx7::makeJsonPtr(Json(9))));
    live->registerVariable(std::make_shared<kx7::LayoutVariable>("quiet", "Quiet", kx7::VariableType::boolean,
                                                                 kx7::makeJsonPtr(Json(false))));
    return kx7::CommandExecutor::registerPage({.liveVariables = live, .activeLayoutDeviceId = deviceId});
  }
  Json liveValue(const char* id) {
    const auto v = live->getVariableValue(QString::fromLatin1(id));
    return v ? *v : Json("no value");
  }
  Kx7Call set(const Json& variable, Json extra = Json::object()) {
    Json args = {{"device_id", "7"}, {"variable", variable}};
    for (auto it = extra.begin(); it != extra.end(); ++it) args[it.key()] = it.value();
    return callThroughMetaTools("kx7_set_variable", args);
  }
  void expectRefused(const char* tool, const Json& args, const std::string& message, const char* code = nullptr) {
    const Json before = storedLayout();
    const Kx7Call c = callThroughMetaTools(QString::fromLatin1(tool), args);
    EXPECT_TRUE(c.isError) << args.dump();
    if (code)
      EXPECT_EQ(c.value.value("code", std::string()), code) << c.text.toStdString();
    else
      EXPECT_EQ(c.text.toStdString(), message) << args.dump();
    EXPECT_EQ(storedLayout(), before) << args.dump();
  }
  std::shared_ptr<kx7::VariableManager> live;
};

TEST_F(VariableTools, UpsertOfAnExistingVariable) {
  const auto page = openPage(7);
  const Kx7Call c = set({{"id", "vol"}, {"value", 5}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["variable"], Json::parse(R"({"id": "vol", "name": "Volume", "type": "number", "value": 5, "pageId": "p1"})"));
  EXPECT_EQ(c.value["replaced"], true);
  EXPECT_EQ(c.value["liveUpdated"], true);
  EXPECT_EQ(liveValue("vol"), 5);
  std::vector<std::string> keys;
  for (auto it = c.value.begin(); it != c.value.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"device_id", "variable", "replaced", "liveUpdated", "lastModifiedEpochMs"}));
  const Json stored = storedLayout();
  EXPECT_EQ(stored["lastModifiedEpochMs"], c.value["lastModifiedEpochMs"]);
  EXPECT_EQ(storedVariable(stored, "vol")->at("value"), 5);

  // Naming it again without a type keeps its type.
  const Kx7Call renamed = set({{"id", "vol"}, {"name", "Level"}, {"value", 6}});
  ASSERT_FALSE(renamed.isError) << renamed.text.toStdString();
  EXPECT_EQ(renamed.value["variable"]["type"], "number");
  EXPECT_EQ(storedVariable(storedLayout(), "vol")->at("type"), "number");
  EXPECT_EQ(storedVariable(storedLayout(), "vol")->at("name"), "Level");

  // Without a value the stored one is pushed again.
  live->setVariableValue(QStringLiteral("vol"), Json(1));
  EXPECT_EQ(set({{"id", "vol"}, {"name", "Level"}}).value["liveUpdated"], true);
  EXPECT_EQ(liveValue("vol"), 6);
  // A null value is stored and pushed as it is.
  const Kx7Call nulled = set({{"id", "quiet"}, {"value", nullptr}});
  EXPECT_EQ(nulled.value["liveUpdated"], true);
  EXPECT_TRUE(nulled.value["variable"]["value"].is_null());
}

TEST_F(VariableTools, NewVariables) {
  const auto page = openPage(7);
  expectRefused("kx7_set_variable", {{"device_id", "7"}, {"variable", {{"id", "fresh"}, {"value", 1}}}},
                "set_variable: \"variable.name\" is required for new variables");
  const Kx7Call c = set({{"id", ""}, {"name", "Fresh"}, {"value", "x"}, {"extra", 1}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  const std::string id = c.value["variable"]["id"];
  EXPECT_EQ(id.rfind("var-", 0), 0u) << id;
  EXPECT_EQ(c.value["variable"]["type"], "string");
  EXPECT_EQ(c.value["replaced"], false);
  EXPECT_EQ(c.value["liveUpdated"], false);  // the open page does not know it
  ASSERT_NE(storedVariable(storedLayout(), id), nullptr);

  const Kx7Call noValue = callThroughMetaTools("kx7_add_variable", {{"device_id", "7"}, {"variable", {{"name", "Empty"}}}});
  ASSERT_FALSE(noValue.isError) << noValue.text.toStdString();
  EXPECT_EQ(noValue.value["liveUpdated"], false);
  EXPECT_FALSE(noValue.value["variable"].contains("value"));
}

TEST_F(VariableTools, ListValuesAndTypes) {
  struct Case {
    Json value;
    Json stored;
  };
  const Case cases[] = {
      {" a, b ,, c", Json::array({"a", "b", "", "c"})},
      {"", Json::array({""})},
      {5, Json::array()},
      {Json::array({"x", "y"}), Json::array({"x", "y"})},
  };
  for (const Case& c : cases) {
    const Kx7Call r = set({{"id", "l"}, {"name", "L"}, {"type", "list"}, {"value", c.value}});
    ASSERT_FALSE(r.isError) << r.text.toStdString();
    EXPECT_EQ(r.value["variable"]["value"], c.stored) << c.value.dump();
    EXPECT_EQ(storedVariable(storedLayout(), "l")->at("value"), c.stored) << c.value.dump();
  }
  const auto refuse = [this](Json type, const std::string& shown) {
    expectRefused("kx7_set_variable", {{"device_id", "7"}, {"variable", {{"id", "vol"}, {"type", type}}}},
                  "set_variable: type must be one of string|number|boolean|list (got: " + shown + ")");
  };
  refuse("Number", "Number");
  refuse(3, "3");
  refuse(Json::array({"list"}), "[list]");
}

TEST_F(VariableTools, RefusedUpsertsTouchNothing) {
  const auto page = openPage(7);
  expectRefused("kx7_set_variable", {{"device_id", "7"}, {"variable", "vol"}}, "set_variable: \"variable\" must be an object");
  expectRefused("kx7_set_variable", {{"device_id", "7"}}, "set_variable: \"variable\" must be an object");
  expectRefused("kx7_set_variable", {{"device_id", 7.5}, {"variable", Json::object()}},
                "Missing or invalid required parameter: device_id");
  expectRefused("kx7_set_variable",
                {{"device_id", "7"}, {"variable", {{"id", "vol"}, {"value", 1}}}, {"expected_version", 12345}}, "",
                "layout_conflict");
  expectRefused("kx7_set_variable",
                {{"device_id", "7"}, {"variable", {{"id", "vol"}, {"value", 1}}}, {"expected_version", "soon"}}, "",
                "invalid_expected_version");
  EXPECT_EQ(liveValue("vol"), 9);
}

// The live store is found by id alone: only a page showing this device may
// be read or written.
TEST_F(VariableTools, LiveValuesBelongToTheOpenDevice) {
  Kx7Call c = call("kx7_list_variables", {{"device_id", "7"}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["count"], 3);
  EXPECT_EQ(c.value["hasLivePage"], false);
  for (const Json& row : c.value["variables"]) {
    EXPECT_TRUE(row["liveValue"].is_null());
    EXPECT_EQ(row["live"], false);
  }
  std::vector<std::string> keys;
  for (auto it = c.value["variables"][0].begin(); it != c.value["variables"][0].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "type", "value", "pageId", "componentId", "liveValue", "live"}));
  {
    const auto other = openPage(8);
    EXPECT_EQ(call("kx7_list_variables", {{"device_id", "7"}}).value["hasLivePage"], false);
    const Kx7Call pushed = set({{"id", "vol"}, {"value", 4}});
    EXPECT_EQ(pushed.value["liveUpdated"], false);
    EXPECT_EQ(liveValue("vol"), 9);
  }
  const auto page = openPage(7);
  c = call("kx7_list_variables", {{"device_id", "7"}});
  EXPECT_EQ(c.value["hasLivePage"], true);
  EXPECT_EQ(c.value["variables"][0]["liveValue"], 9);
  EXPECT_EQ(c.value["variables"][0]["value"], 4);
  EXPECT_EQ(c.value["variables"][1]["live"], false);  // the page does not know src
  const Kx7Call one = callThroughMetaTools("kx7_get_variable", {{"device_id", "7"}, {"variable_id", "quiet"}});
  ASSERT_FALSE(one.isError) << one.text.toStdString();
  EXPECT_EQ(one.value["variable"]["liveValue"], false);
  EXPECT_EQ(one.value["variable"]["live"], true);
}

TEST_F(VariableTools, ListFiltersAndLookups) {
  const Kx7Call onPage = call("kx7_list_variables", {{"device_id", "7"}, {"page_id", "p1"}});
  ASSERT_EQ(onPage.value["count"], 1);
  EXPECT_EQ(onPage.value["variables"][0]["id"], "vol");
  EXPECT_EQ(call("kx7_list_variables", {{"device_id", "7"}, {"page_id", "P1"}}).value["count"], 0);
  const Kx7Call wrongKind = call("kx7_list_variables", {{"device_id", "7"}, {"page_id", 1}});
  EXPECT_FALSE(wrongKind.rpcError);
  EXPECT_EQ(wrongKind.value,
            Json({{"error", "kx7_list_variables: \"page_id\" must be a string (got: integer)"}, {"code", "bad_args"}}));
  expectRefused("kx7_get_variable", {{"device_id", "7"}, {"variable_id", "nope"}}, "Unknown variable \"nope\" on device 7");
  expectRefused("kx7_get_variable", {{"device_id", "7"}, {"variable_id", ""}},
                "Missing or invalid required parameter: variable_id");
}

TEST_F(VariableTools, Delete) {
  Json layout = variablesLayout();
  layout["variables"].push_back(Json{{"id", "src"}, {"name", "Copy"}, {"type", "string"}, {"value", "x"}});
  putLayout(7, layout);
  Kx7Call c = callThroughMetaTools("kx7_delete_variable", {{"device_id", "7"}, {"variable_id", "src"}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["deletedVariable"], "src");
  EXPECT_EQ(c.value["dangling"], false);
  EXPECT_EQ(storedVariable(storedLayout(), "src"), nullptr);

  // A bound variable goes; the binding stays and is reported.
  c = callThroughMetaTools("kx7_delete_variable", {{"device_id", "7"}, {"variable_id", "vol"}});
  EXPECT_EQ(c.value["dangling"], true);
  EXPECT_EQ(storedLayout()["pages"][0]["components"][0]["variableId"], "vol");
  c = callThroughMetaTools("kx7_delete_variable", {{"device_id", "7"}, {"variable_id", "quiet"}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(storedLayout()["variables"], Json::array());

  putLayout(7, variablesLayout());
  expectRefused("kx7_delete_variable", {{"device_id", "7"}, {"variable_id", "gone"}}, "Unknown variable \"gone\" on device 7");
  expectRefused("kx7_delete_variable", {{"device_id", "7"}, {"variable_id", "vol"}, {"expected_version", 1}}, "",
                "layout_conflict");
}

}  // namespace variable_tools_test
}  // namespace variable_tools_test
}  // namespace brelo::test
