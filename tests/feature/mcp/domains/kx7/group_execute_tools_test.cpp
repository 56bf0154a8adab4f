#include <memory>
#include <string>
#include <vector>

#include <QHostAddress>
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"
#include "support/test_support.h"

namespace brelo::test {
namespace group_execute_tools_test {

namespace group_execute_tools_test {

Json member(const char* id) {
  return Json{{"id", id}, {"type", "button"}, {"text", id}, {"x", 0}, {"y", 0}, {"width", 80}, {"height", 40}};
}

Json mapping(const char* placeholder, const char* indexName, Json extra = Json::object()) {
  Json m = {{"placeholderName", placeholder}, {"indexName", indexName}, {"indexValue", 0}};
  for (auto it = extra.begin(); it != extra.end(); ++it) m[it.key()] = it.value();
  return m;
}

// A row group g1 over b1, b2 and b3 sharing the TCP command c1 aimed at the
// loopback fake; the template is set by each test.
Json executeLayout(quint16 port, const std::string& commandTemplate) {
  Json b2 = member("b2");
  b2["customValueMappings"] = {{"k", "M"}};
  Json layout = kx7TestLayout(Json::array({member("b1"), b2, member("b3")}));
  layout["commands"] = Json::array({Json{{"id", "c1"},
                                         {"name", "Route"},
                                         {"type", "custom"},
                                         {"protocol", "tcp"},
                                         {"target", "127.0.0.1"},
                                         {"port", port},
                                         {"connectionStrategy", "tcpOneshot"},
                                         {"appendCrlf", false},
                                         {"payloadFormat", "string"},
                                         {"payloadString", "STORED"}}});
  layout["variables"] = Json::parse(R"([
      {"id": "sv", "name": "Shared", "type": "string", "value": "persisted"},
      {"id": "own", "name": "Own", "type": "string", "value": "mine"},
      {"id": "lvl", "name": "Level", "type": "number", "value": 3}])");
  layout["buttonGroups"] = Json::array(
      {Json{{"id", "g1"},
            {"name", "Row"},
            {"componentIds", {"b1", "b2", "b3"}},
            {"commandTemplate", commandTemplate},
            {"indexMappings", Json::array({mapping("in", "index", {{"operationType", "offset"}, {"offset", 1}}),
                                           mapping("lbl", "index", {{"operationType", "listLookup"}, {"listValues", "A|B|C"}}),
                                           mapping("sum", "index", {{"operationType", "expression"}, {"expression", "index*10+2"}})})},
            {"customValueMappings", {{"k", "G"}, {"z", 1}}},
            {"sharedCommandId", "c1"}}});
  return layout;
}

class GroupExecute : public Kx7ToolsTest {
 protected:
  void SetUp() override {
    Kx7ToolsTest::SetUp();
    kx7::CommandExecutor::timings().defaultPause = std::chrono::milliseconds(0);
        ASSERT_TRUE(device.listen(QHostAddress::LocalHost));
  }
  Kx7Call tap(const char* componentId, Json extra = Json::object()) {
    Json args = {{"device_id", "7"}, {"group_id", "g1"}, {"component_id", componentId}};
    for (auto it = extra.begin(); it != extra.end(); ++it) args[it.key()] = it.value();
    return call("kx7_execute_group_command", args);
  }
  void useTemplate(const std::string& text) { putLayout(7, executeLayout(device.port(), text)); }
  // An open layout page on `deviceId` whose live store holds sv and lvl.
  kx7::CommandExecutor::PageRegistration openPage(int deviceId) {
    live = std::make_shared<kx7::VariableManager>();
    live->registerVariable(std::make_shared<kx7::LayoutVariable>("sv", "Shared", kx7::VariableType::string,
                                                                 kx7::makeJsonPtr(Json("live"))));
    live->registerVariable(std::make_shared<kx7::LayoutVariable>("lvl", "Level", kx7::VariableType::number,
                                                                 kx7::makeJsonPtr(Json(5))));
    return kx7::CommandExecutor::registerPage({.liveVariables = live, .activeLayoutDeviceId = deviceId});
  }

  TcpLineFake device{TcpLineFake::Mode::Silent};
  std::shared_ptr<kx7::VariableManager> live;
};

TEST_F(GroupExecute, PreviewResolvesLikeATap) {
  useTemplate("R {{in}} {{lbl}} {{sum}} {{k}} {{z}}");
  for (const Json& notSending : {Json::object(), Json{{"execute", "true"}}, Json{{"execute", 1}}}) {
    const Kx7Call c = tap("b2", notSending);
    ASSERT_FALSE(c.isError) << c.text.toStdString();
    const Json& a = c.value;
    EXPECT_EQ(a["resolvedPayload"], "R 2 B 12 M 1");
    EXPECT_EQ(a["payloadEcho"], a["resolvedPayload"]);
    EXPECT_EQ(a["command_id"], "c1");
    EXPECT_EQ(a["indexInGroup"], 1);
    EXPECT_EQ(a["customValueMappings"], Json::parse(R"({"k": "M", "z": 1})"));
    EXPECT_EQ(a["target"], "127.0.0.1");
    EXPECT_EQ(a["protocol"], "tcp");
    EXPECT_EQ(a["port"], device.port());
    EXPECT_EQ(a["executed"], false);
    EXPECT_EQ(a["note"], "Preview only (default). Pass execute: true to send.");
    for (const char* key : {"executionReport", "responseBody", "report"}) EXPECT_FALSE(a.contains(key)) << key;
    EXPECT_EQ(a["variableResolution"]["source"], "layout persisted value");
    EXPECT_EQ(a["variableResolution"]["note"],
              "No layout page open on the device — resolved from the persisted layout value.");
  }
  const Json first = tap("b1").value;
  std::vector<std::string> keys;
  for (auto it = first.begin(); it != first.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"device_id", "group_id", "component_id", "command_id", "indexInGroup",
                                            "indexValues", "customValueMappings", "resolvedPayload", "payloadEcho",
                                            "unresolvedPlaceholders", "target", "protocol", "port", "executed",
                                            "unresolvedIndexes", "variableResolution", "note"}));
  EXPECT_EQ(device.connectionCount(), 0);
}

TEST_F(GroupExecute, UnresolvedTokensAndBakedValues) {
  Json layout = executeLayout(device.port(), "{{in}}/{{gap}}/{{nope}}/{{}}");
  layout["buttonGroups"][0]["indexMappings"].push_back(mapping("gap", ""));
  layout["pages"][0]["components"][0]["groupIndexValues"] = {{"index", 7}};
  // An index mapping fills its placeholder before a custom value of that name.
  layout["buttonGroups"][0]["customValueMappings"]["in"] = "CUSTOM";
  putLayout(7, layout);
  const Kx7Call c = tap("b1");
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  // The baked value wins over the position; the nameless index gives "0".
  EXPECT_EQ(c.value["resolvedPayload"], "8/0/{{nope}}/{{}}");
  EXPECT_EQ(c.value["customValueMappings"]["in"], "CUSTOM");
  EXPECT_EQ(c.value["unresolvedIndexes"], Json::array({"gap"}));
  EXPECT_EQ(c.value["unresolvedPlaceholders"], Json::array({"", "nope"}));

  const Kx7Call refused = tap("b1", {{"execute", true}});
  EXPECT_TRUE(refused.isError);
  EXPECT_EQ(refused.text, "refusing to execute: unresolved placeholders remain in the payload (, nope); fix the group "
                          "mappings/variables or preview first");
  EXPECT_EQ(device.connectionCount(), 0);
}

// Live values count only when the open page shows this call's device.
TEST_F(GroupExecute, VariablesLiveOnlyForTheOpenDevice) {
  Json layout = executeLayout(device.port(), "{{selectedValue}} {{var:lvl}} {{var:ghost}} {{var: lvl}}");
  layout["buttonGroups"][0]["sharedVariableId"] = "sv";
  putLayout(7, layout);
  {
    const auto page = openPage(7);
    const Kx7Call c = tap("b1");
    ASSERT_FALSE(c.isError) << c.text.toStdString();
    EXPECT_EQ(c.value["resolvedPayload"], "live 5  ");
    const Json& r = c.value["variableResolution"];
    EXPECT_EQ(r["source"], "live VariableManager (open page)");
    EXPECT_EQ(r["liveVariableIds"], Json::array({"lvl"}));
    EXPECT_EQ(r["resolvedVariableIds"], Json::array({"lvl"}));
    EXPECT_EQ(r["missingVariableIds"], Json::array({"ghost", " lvl"}));
    EXPECT_EQ(r["note"], "Placeholders for ghost,  lvl named no layout variable and resolved to an empty string.");
  }
  {
    const auto page = openPage(8);
    const Kx7Call c = tap("b1");
    EXPECT_EQ(c.value["resolvedPayload"], "persisted 3  ");
    EXPECT_EQ(c.value["variableResolution"]["liveVariableIds"], Json::array());
    EXPECT_EQ(c.value["variableResolution"]["source"], "layout persisted value");
  }
}

TEST_F(GroupExecute, SelectedValueOrder) {
  struct Case {
    const char* label;
    bool sharedVariable;
    bool ownVariable;
    bool selectionValue;
    bool customSelected;
    const char* text;
  };
  const Case cases[] = {
      {"shared variable", true, true, true, false, "persisted"},
      {"member variable", false, true, true, false, "mine"},
      {"selection value", false, false, true, false, "sel"},
      {"nothing", false, false, false, false, "{{selectedValue}}"},
      {"custom mapping", true, true, true, true, "custom"},
  };
  for (const Case& c : cases) {
    Json layout = executeLayout(device.port(), "{{selectedValue}}");
    Json& g = layout["buttonGroups"][0];
    Json& b1 = layout["pages"][0]["components"][0];
    if (c.sharedVariable) g["sharedVariableId"] = "sv";
    if (c.ownVariable) b1["variableId"] = "own";
    if (c.selectionValue) b1["selectionValue"] = "sel";
    if (c.customSelected) b1["customValueMappings"] = {{"selectedValue", "custom"}};
    putLayout(7, layout);
    const Kx7Call r = tap("b1");
    EXPECT_EQ(r.value["resolvedPayload"], c.text) << c.label << ": " << r.text.toStdString();
  }
  // An empty shared binding names no variable: the member's own answers.
  Json layout = executeLayout(device.port(), "{{selectedValue}}");
  layout["buttonGroups"][0]["sharedVariableId"] = "";
  layout["pages"][0]["components"][0]["variableId"] = "own";
  putLayout(7, layout);
  const Kx7Call r = tap("b1");
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(r.value["resolvedPayload"], "mine");
}

// The resolved text goes out as text: "12" is the two characters, not the
// byte 0x12 a hex payload would make of it.
TEST_F(GroupExecute, ExecuteSendsTheResolvedText) {
  useTemplate("{{sum}}");
  const Kx7Call c = tap("b1", {{"execute", true}, {"expected_pattern", "\\d bytes sent"}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_TRUE(waitUntil([&] { return device.received() == QByteArray("2"); })) << device.received().toStdString();
  device.clear();
  const Kx7Call second = tap("b2", {{"execute", true}});
  ASSERT_FALSE(second.isError) << second.text.toStdString();
  EXPECT_TRUE(waitUntil([&] { return device.received() == QByteArray("12"); })) << device.received().toStdString();
  EXPECT_EQ(second.value["executed"], true);
  EXPECT_FALSE(second.value.contains("note"));
  const std::string report = second.value["executionReport"];
  EXPECT_EQ(report.rfind("resolved command \"Route\" (Protocol.tcp) on 127.0.0.1 → ", 0), 0u) << report;
  EXPECT_NE(report.find("2 bytes sent"), std::string::npos) << report;
  EXPECT_EQ(second.value["responseBody"], report);
  EXPECT_EQ(second.value["report"], report);
}

TEST_F(GroupExecute, ExpectedPatterns) {
  useTemplate("{{sum}}");
  // A preview is held to its resolved text ("12"): nothing answered, so a
  // pattern only an empty reply matches would pass here and fail the send.
  struct PreviewCase {
    Json pattern;
    const char* code;  // nullptr: passes
  };
  const std::vector<PreviewCase> previews{
      {"NEVER", "expected_pattern_mismatch"},
      {"^$", "expected_pattern_mismatch"},
      {"^12$", nullptr},
      {"1", nullptr},
      {"", nullptr},
      {5, nullptr},
  };
  for (const PreviewCase& p : previews) {
    SCOPED_TRACE(p.pattern.dump());
    const Kx7Call c = tap("b2", {{"expected_pattern", p.pattern}});
    EXPECT_EQ(c.isError, p.code != nullptr) << c.text.toStdString();
    if (p.code) {
      EXPECT_EQ(c.value.value("code", std::string()), p.code);
      EXPECT_EQ(c.value["payloadEcho"], "12") << c.text.toStdString();
    }
  }
  EXPECT_EQ(device.connectionCount(), 0);
  // A broken pattern is refused before anything is sent.
  const Kx7Call broken = tap("b2", {{"execute", true}, {"expected_pattern", "(unclosed"}});
  EXPECT_TRUE(broken.isError);
  EXPECT_EQ(broken.value.value("code", std::string()), "invalid_expected_pattern") << broken.text.toStdString();
  EXPECT_EQ(device.connectionCount(), 0);
  const Kx7Call previewBroken = tap("b2", {{"expected_pattern", "(unclosed"}});
  EXPECT_EQ(previewBroken.value.value("code", std::string()), "invalid_expected_pattern");
  // A mismatch after a real send is reported; the command went out.
  const Kx7Call mismatch = tap("b2", {{"execute", true}, {"expected_pattern", "^NOPE$"}});
  EXPECT_TRUE(mismatch.isError);
  EXPECT_EQ(mismatch.value.value("code", std::string()), "expected_pattern_mismatch") << mismatch.text.toStdString();
  EXPECT_TRUE(waitUntil([&] { return device.received() == QByteArray("12"); }));
  // A pattern that is not a text is ignored.
  EXPECT_FALSE(tap("b2", {{"expected_pattern", 5}}).isError);
}

TEST_F(GroupExecute, Refusals) {
  Json layout = executeLayout(device.port(), "X");
  layout["buttonGroups"][0]["componentIds"].push_back("ghost");
  layout["buttonGroups"].push_back(Json{{"id", "g2"}, {"name", "None"}, {"commandTemplate", "X"},
                                        {"componentIds", {"b1"}}});
  layout["buttonGroups"].push_back(Json{{"id", "g3"}, {"name", "Lost"}, {"commandTemplate", "X"},
                                        {"componentIds", {"b1"}}, {"sharedCommandId", "c9"}});
  layout["pages"][0]["components"][2]["overrideCommandId"] = "";
  putLayout(7, layout);
  struct Case {
    const char* group;
    const char* component;
    std::string message;
  };
  const Case cases[] = {
      {"g9", "b1", "Group \"g9\" not found on device 7"},
      {"g1", "b4", "Component \"b4\" is not in group \"g1\""},
      {"g1", "ghost", "Component \"ghost\" not found in any page"},
      {"g2", "b1", "No command found for component \"b1\" in group \"g2\""},
      {"g3", "b1", "Command \"c9\" not found on device 7"},
      // An empty override still counts as an override.
      {"g1", "b3", "Command \"\" not found on device 7"},
  };
  for (const Case& c : cases) {
    const Kx7Call r = call("kx7_execute_group_command",
                           {{"device_id", "7"}, {"group_id", c.group}, {"component_id", c.component}, {"execute", true}});
    EXPECT_TRUE(r.isError) << c.group << "/" << c.component;
    EXPECT_EQ(r.text.toStdString(), c.message);
  }
  for (const char* key : {"device_id", "group_id", "component_id"}) {
    Json args = {{"device_id", "7"}, {"group_id", "g1"}, {"component_id", "b1"}};
    args[key] = 7.5;
    const Kx7Call r = call("kx7_execute_group_command", args);
    EXPECT_EQ(r.text.toStdString(), std::string("Missing or invalid required parameter: ") + key);
  }
  EXPECT_EQ(device.connectionCount(), 0);
}

TEST_F(GroupExecute, NoTargetIsRefusedBeforeSending) {
  Json layout = executeLayout(device.port(), "X");
  layout["commands"][0].erase("target");
  putLayout(7, layout);
  const Kx7Call r = tap("b1", {{"execute", true}});
  EXPECT_TRUE(r.isError);
  EXPECT_EQ(r.text, "refusing to execute: no target IP for protocol \"tcp\" (command and group both lack a target, and "
                    "grouped remote layout devices resolve their hub at tap time only)");
  EXPECT_EQ(device.connectionCount(), 0);
  // The group's target stands in for the command's.
  layout["buttonGroups"][0]["target"] = "127.0.0.1";
  putLayout(7, layout);
  const Kx7Call sent = tap("b1", {{"execute", true}});
  ASSERT_FALSE(sent.isError) << sent.text.toStdString();
  EXPECT_TRUE(waitUntil([&] { return device.received() == QByteArray("X"); })) << device.received().toStdString();
}

// Expressions come from layouts a client wrote: none of them may fail the call.
TEST_F(GroupExecute, HostileExpressionsStillAnswer) {
  struct Case {
    std::string expression;
    const char* text;
  };
  // Built with append (g++ 12 warns falsely on chains of string + literal).
  const auto wrapped = [](std::size_t depth, const char* inner) {
    std::string e(depth, '(');
    e.append(inner).append(depth, ')');
    return e;
  };
  const std::vector<Case> cases = {
      {wrapped(1000, "index/0"), "Infinity"},
      {wrapped(30000, "index"), "1"},
      {std::string(400, '9').append("*index"), "1"},
      {"9223372036854775807+index", "1"},
      {"1/0*0", "1"},
  };
  for (const Case& c : cases) {
    Json layout = executeLayout(device.port(), "{{x}}");
    layout["buttonGroups"][0]["indexMappings"] =
        Json::array({mapping("x", "index", {{"operationType", "expression"}, {"expression", c.expression}})});
    putLayout(7, layout);
    const Kx7Call r = tap("b2");
    ASSERT_FALSE(r.isError) << r.text.toStdString();
    EXPECT_EQ(r.value["resolvedPayload"], c.text) << c.expression.substr(0, 40);
  }
}

}  // namespace group_execute_tools_test
}  // namespace group_execute_tools_test
}  // namespace brelo::test
