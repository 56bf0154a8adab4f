#include <gtest/gtest.h>

#include <QHostAddress>
#include <QRegularExpression>

#include "data/device_data.h"
#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/mcp/domains/kx7/command_tools_support.h"

namespace brelo::test {
namespace command_exec_tools_test {

namespace command_exec_tools_test {

// Commands go to a raw TCP device on loopback, one connection per send.
class CommandExecTools : public command_tools_support::ExtendedToolsTest {
 protected:
  void SetUp() override {
    Kx7ToolsTest::SetUp();
    kx7::CommandExecutor::timings().defaultPause = std::chrono::milliseconds(0);
    ASSERT_TRUE(device.listen(QHostAddress::LocalHost));
    Json layout = kx7TestLayout();
    layout["commands"] = Json::array({command("plain", "PING"), command("templ", "IN {{b}} OUT {{a}}")});
    putLayout(7, layout);
  }

  Json command(const char* id, const char* payloadString) {
    return Json{{"id", id},
                {"name", id},
                {"type", "custom"},
                {"protocol", "tcp"},
                {"target", "127.0.0.1"},
                {"port", device.port()},
                {"connectionStrategy", "tcpOneshot"},
                {"payloadString", payloadString}};
  }

  Kx7Call execute(Json args) {
    args["device_id"] = "7";
    return call("kx7_execute_command", args);
  }

  TcpLineFake device{TcpLineFake::Mode::FixedReply};
};

TEST_F(CommandExecTools, DryRunsEchoWithoutSending) {
  Kx7Call templ = execute({{"command_id", "templ"}, {"dry_run", true}});
  ASSERT_FALSE(templ.isError) << templ.text.toStdString();
  // The stored layout keeps a text payload as its hex wire form, which the
  // preview shows beside the readable echo.
  ASSERT_TRUE(templ.value.contains("payloadWire")) << templ.text.toStdString();
  EXPECT_EQ(templ.value["payloadWire"], kx7::LayoutCommand::stringToHex("IN {{b}} OUT {{a}}").toStdString());
  EXPECT_EQ(templ.value, (Json{{"device_id", "7"},
                               {"command_id", "templ"},
                               {"dry_run", true},
                               {"executed", false},
                               {"protocol", "tcp"},
                               {"host", "127.0.0.1"},
                               {"payloadEcho", "IN {{b}} OUT {{a}}"},
                               {"payloadWire", templ.value["payloadWire"]},
                               {"unresolvedPlaceholders", Json::array({"a", "b"})},
                               {"hint", templ.value["hint"]}}));
  EXPECT_TRUE(templ.value["hint"].get<std::string>().starts_with("dry_run — payload still has {{…}} tokens."));

  Kx7Call plain = execute({{"command_id", "plain"}, {"dry_run", true}});
  EXPECT_EQ(plain.value["hint"], "dry_run — no bytes sent. Re-run without dry_run to execute.");
  EXPECT_FALSE(plain.value.contains("unresolvedPlaceholders"));
  EXPECT_FALSE(plain.value.contains("responseBody"));

  Kx7Call state = call("kx7_get_execution_state", {{"device_id", "7"}});
  EXPECT_EQ(state.value["queueLength"], 0);
  EXPECT_EQ(device.connectionCount(), 0);
  EXPECT_TRUE(device.received().isEmpty());
}

TEST_F(CommandExecTools, RealSendGoesOutLiterally) {
  // The text "true" is no switch: refused, nothing sent; false sends.
  const Kx7Call unreadable = execute({{"command_id", "templ"}, {"dry_run", "true"}});
  EXPECT_TRUE(unreadable.isError) << unreadable.text.toStdString();
  EXPECT_EQ(unreadable.value.value("error", Json()), "kx7_execute_command: \"dry_run\" must be a boolean (got: string)");
  EXPECT_EQ(device.connectionCount(), 0);
  Kx7Call sent = execute({{"command_id", "templ"}, {"dry_run", false}});
  ASSERT_FALSE(sent.isError) << sent.text.toStdString();
  ASSERT_TRUE(waitUntil([&] { return device.received().contains("OUT"); }));
  EXPECT_TRUE(device.received().startsWith("IN {{b}} OUT {{a}}")) << device.received().constData();
  EXPECT_EQ(sent.value["dry_run"], false);
  EXPECT_EQ(sent.value["executed"], true);
  EXPECT_FALSE(sent.value.contains("unresolvedPlaceholders"));
  const QString report = QString::fromStdString(sent.value["responseBody"].get<std::string>());
  EXPECT_TRUE(QRegularExpression("^command \"templ\" \\(Protocol\\.tcp\\) on 127\\.0\\.0\\.1 → \\d+ms\n").match(report).hasMatch())
      << report.toStdString();
  EXPECT_EQ(sent.value["report"], sent.value["responseBody"]);
  EXPECT_EQ(sent.value["bytesSent"], 18);
  Json keys = Json::array();
  for (const auto& [k, v] : sent.value.items()) keys.push_back(k);
  EXPECT_EQ(keys.back(), "bytesSent");
}

TEST_F(CommandExecTools, ExpectedPatterns) {
  struct Case {
    const char* what;
    Json args;
    const char* code;  // nullptr: passes
    int connections;   // sends the device saw by the end of the case
  };
  const std::vector<Case> cases = {
      {"matches the echo, not the reply", {{"command_id", "plain"}, {"expected_pattern", "^PING$"}}, nullptr, 1},
      {"matches the report", {{"command_id", "plain"}, {"expected_pattern", "bytes sent"}}, nullptr, 2},
      {"matches nothing", {{"command_id", "plain"}, {"expected_pattern", "NOPE"}}, "expected_pattern_mismatch", 3},
      {"empty is ignored", {{"command_id", "plain"}, {"expected_pattern", ""}}, nullptr, 4},
      {"not a text is ignored", {{"command_id", "plain"}, {"expected_pattern", 5}}, nullptr, 5},
      {"invalid: nothing sent", {{"command_id", "plain"}, {"expected_pattern", "(unclosed"}}, "invalid_expected_pattern", 5},
      {"invalid in a preview", {{"command_id", "plain"}, {"dry_run", true}, {"expected_pattern", "[z-a]"}},
       "invalid_expected_pattern", 5},
      {"preview matches the echo", {{"command_id", "plain"}, {"dry_run", true}, {"expected_pattern", "PI"}}, nullptr, 5},
      // Nothing answered a preview, so a pattern for the empty text must not pass.
      {"preview, empty-text pattern", {{"command_id", "plain"}, {"dry_run", true}, {"expected_pattern", "^$"}},
       "expected_pattern_mismatch", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kx7Call r = execute(c.args);
    if (c.code) {
      EXPECT_TRUE(r.isError);
      EXPECT_EQ(r.value.value("code", Json()), c.code) << r.text.toStdString();
    } else {
      EXPECT_FALSE(r.isError) << r.text.toStdString();
    }
    EXPECT_TRUE(waitUntil([&] { return device.connectionCount() == c.connections; })) << device.connectionCount();
  }
  Kx7Call mismatch =
      execute({{"command_id", "plain"}, {"dry_run", true}, {"expected_pattern", "^$"}});
  EXPECT_EQ(mismatch.value, (Json{{"error", "expected_pattern did not match. pattern=^$ responseBody=(empty) payloadEcho=PING"},
                                  {"code", "expected_pattern_mismatch"},
                                  {"pattern", "^$"},
                                  {"responseBody", ""},
                                  {"payloadEcho", "PING"}}));
}

TEST_F(CommandExecTools, RefusalsOfTheToolAndTheBridge) {
  putDevice(8).ipaddr = "";
  Json bare = kx7TestLayout();
  bare["commands"] = Json::array({Json{{"id", "h1"}, {"name", "Web"}, {"type", "custom"}, {"protocol", "http"}}});
  putLayout(8, bare);
  struct Case {
    const char* what;
    Json args;
    const char* pattern;
  };
  const std::vector<Case> cases = {
      {"no command id", {{"device_id", "7"}}, "^Missing or invalid required parameter: command_id$"},
      {"unknown command", {{"device_id", "7"}, {"command_id", "zz"}}, "^Unknown command \"zz\" on device 7$"},
      {"numeric device text", {{"device_id", "abc"}, {"command_id", "plain"}}, "^device_id must be numeric \\(got: abc\\)$"},
      {"unknown device", {{"device_id", "99"}, {"command_id", "plain"}}, "^Unknown device: 99$"},
      {"no address, no target", {{"device_id", "8"}, {"command_id", "h1"}},
       "^command \"Web\" \\(Protocol\\.http\\) on  FAILED after \\d+ms: .+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kx7Call r = call("kx7_execute_command", c.args);
    EXPECT_TRUE(r.isError);
    EXPECT_TRUE(QRegularExpression(c.pattern).match(r.text).hasMatch()) << r.text.toStdString();
  }
  EXPECT_EQ(device.connectionCount(), 0);
}

TEST_F(CommandExecTools, ExecutionStateIsTheOneQueue) {
  putDevice(9).ipaddr = "127.0.0.9";
  Kx7Call seven = call("kx7_get_execution_state", {{"device_id", "7"}});
  Kx7Call nine = call("kx7_get_execution_state", {{"device_id", "9"}});
  ASSERT_FALSE(seven.isError) << seven.text.toStdString();
  EXPECT_EQ(seven.value, (Json{{"deviceId", "7"}, {"host", "127.0.0.1"}, {"queueLength", 0}, {"blockedWaitingReauth", false}}));
  EXPECT_EQ(nine.value["host"], "127.0.0.9");
  EXPECT_EQ(nine.value["queueLength"], seven.value["queueLength"]);
  EXPECT_EQ(nine.value["blockedWaitingReauth"], seven.value["blockedWaitingReauth"]);

  EXPECT_EQ(call("kx7_get_execution_state", {{"device_id", "x7"}}).text, "device_id must be numeric (got: x7)");
  EXPECT_EQ(call("kx7_get_execution_state", {{"device_id", 7.5}}).text, "Missing or invalid required parameter: device_id");
}

}  // namespace command_exec_tools_test
}  // namespace command_exec_tools_test
}  // namespace brelo::test
