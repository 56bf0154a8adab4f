#include "feature/devices/kx7/commands/dropdown_command_helpers.h"

#include <gtest/gtest.h>

#include "common/json.h"
#include "common/command_errors.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace dropdown_command_helpers_test {

namespace {

// Stands in for the command queue: records what it is handed and answers.
class RecordingQueue {
 public:
  struct Sent {
    LayoutCommandPtr command;
    std::optional<QString> deviceIp;
    std::optional<int> port;
  };
  std::vector<Sent> sent;
  std::optional<QString> failure;

  RecordingQueue() {
    setDropdownCommandQueueForTests([this](LayoutCommandPtr c, std::optional<QString> ip,
                                           std::optional<int> port) -> QCoro::Task<QString> {
      sent.push_back({c, ip, port});
      if (failure) throw CommandError(*failure);
      co_return QStringLiteral("OK ") + c->payloadString.value_or(QString());
    });
  }
  ~RecordingQueue() { setDropdownCommandQueueForTests({}); }
};

struct Outcome {
  std::optional<QString> reply;
  std::optional<QString> error;
  int calls = 0;
  CommandReplyCallback onReply() {
    return [this](const QString& r) { reply = r, ++calls; };
  }
  CommandErrorCallback onError() {
    return [this](std::exception_ptr e) { error = failureText(e), ++calls; };
  }
};

LayoutCommandPtr command(const QString& payload, std::optional<QString> target = QString("127.0.0.1"),
                         Protocol protocol = Protocol::tcp) {
  LayoutCommand::CustomArgs a;
  a.id = "cmd";
  a.name = "Child";
  a.payload = payload;
  a.target = std::move(target);
  a.protocol = protocol;
  a.port = 4001;
  return LayoutCommand::custom(a);
}

ButtonGroupPtr dropdownGroup(const QString& templ = "GRP {{selectedValue}}") {
  auto ids = std::make_shared<QStringList>(QStringList{"dd0", "dd1", "dd2"});
  auto mappings = std::make_shared<IndexMappingList>(
      IndexMappingList{std::make_shared<IndexMapping>("index", "index", 0, IndexOperationType::direct)});
  auto g = std::make_shared<ButtonGroup>("g", "G", ids, templ, mappings, std::make_shared<IndexMappingList>(),
                                         Protocol::udp, std::nullopt);
  g->childType = GroupChildType::dropdown;
  g->customValueMappings = makeJsonPtr(Json{{"zone", "Z1"}, {"mode", "group"}});
  return g;
}

class DropdownCommandTest : public ::testing::Test {
 protected:
  RecordingQueue queue;
  Outcome outcome;
  const ComponentIndexValues values{{"index", 2}};

  bool sendGroup(const ButtonGroupPtr& group, const LayoutCommandPtr& child, const QString& value,
                 const QString& deviceIp = "127.0.0.9", const Json* custom = nullptr) {
    GroupDropdownCommandRequest r;
    r.customValueMappings = custom;
    r.componentId = "dd2";
    r.componentIndexValues = &values;
    r.fallbackName = "Dropdown command";
    r.deviceIp = deviceIp;
    r.group = group;
    r.onError = outcome.onError();
    r.onReply = outcome.onReply();
    r.childCommand = child;
    r.selectedValue = value;
    r.templateText = groupChildTemplateString(child.get(), group->commandTemplate, false);
    return brelo::test::run(queueGroupDropdownTemplateCommand(std::move(r)));
  }
};

TEST_F(DropdownCommandTest, GroupMemberSendsTheChildPayloadResolved) {
  const auto child = command("SW {{selectedValue}} {{index}}");
  EXPECT_TRUE(sendGroup(dropdownGroup(), child, "HDMI1"));
  ASSERT_EQ(queue.sent.size(), 1u);
  const auto& sent = queue.sent[0];
  EXPECT_EQ(sent.command->payloadString, "SW HDMI1 2");
  EXPECT_EQ(sent.command->payload, LayoutCommand::stringToHex("SW HDMI1 2"));
  EXPECT_EQ(sent.command->target, "127.0.0.1");
  EXPECT_EQ(sent.command->protocol, Protocol::tcp);
  EXPECT_EQ(sent.command->port, 4001);
  EXPECT_EQ(sent.command->name, "Child");
  EXPECT_TRUE(sent.command->id.startsWith("dd2_resolved_"));
  bool digits = false;
  sent.command->id.mid(QStringLiteral("dd2_resolved_").size()).toLongLong(&digits);
  EXPECT_TRUE(digits);
  EXPECT_EQ(sent.deviceIp, "127.0.0.9");
  EXPECT_EQ(sent.port, std::nullopt);
  EXPECT_EQ(outcome.reply, "OK SW HDMI1 2");
  EXPECT_EQ(outcome.calls, 1);
}

TEST_F(DropdownCommandTest, HttpChildWithOnlyAnAdvancedRequest) {
  LayoutCommand::CustomArgs a;
  a.id = "h";
  a.name = "Http";
  a.protocol = Protocol::http;
  a.target = "127.0.0.1";
  a.httpAdvancedRequest = "POST /input\n\n{\"v\":\"{{selectedValue}}\",\"z\":\"{{zone}}\"}";
  a.httpHeaders = makeJsonPtr(Json{{"X-A", "1"}});
  a.requestTimeout = 900;
  EXPECT_TRUE(sendGroup(dropdownGroup(), LayoutCommand::custom(a), "HDMI2"));
  ASSERT_EQ(queue.sent.size(), 1u);
  const auto& c = *queue.sent[0].command;
  EXPECT_EQ(c.payloadString, "");
  EXPECT_EQ(c.httpAdvancedRequest, "POST /input\n\n{\"v\":\"HDMI2\",\"z\":\"Z1\"}");
  EXPECT_EQ(c.protocol, Protocol::http);
  EXPECT_EQ(*c.httpHeaders, (Json{{"X-A", "1"}}));
  EXPECT_EQ(c.requestTimeout, 900);
}

TEST_F(DropdownCommandTest, NoChildSendsTheGroupTemplateWithGroupTransport) {
  auto group = dropdownGroup("IN {{selectedValue}} {{zone}} {{mode}}\\r\\n");
  group->port = 9000;
  group->appendCrlf = false;
  const Json control{{"mode", "control"}};
  EXPECT_TRUE(sendGroup(group, nullptr, "3", "127.0.0.9", &control));
  ASSERT_EQ(queue.sent.size(), 1u);
  const auto& c = *queue.sent[0].command;
  EXPECT_EQ(c.payloadString, "IN 3 Z1 control\r\n");  // typed escapes become real characters
  EXPECT_EQ(c.protocol, Protocol::udp);
  EXPECT_EQ(c.port, 9000);
  EXPECT_EQ(c.target, "127.0.0.9");  // no group target: the device address
  EXPECT_EQ(c.name, "Dropdown command");
  EXPECT_EQ(c.requestTimeout, 5000);
  EXPECT_EQ(c.appendCrlf, false);

  group->target = "127.0.0.{{selectedValue}}";
  EXPECT_TRUE(sendGroup(group, nullptr, "7"));
  EXPECT_EQ(queue.sent.back().command->target, "127.0.0.7");
}

TEST_F(DropdownCommandTest, GroupMemberWithoutAnyTargetSendsNothing) {
  auto group = dropdownGroup();
  EXPECT_FALSE(sendGroup(group, nullptr, "1", ""));
  group->protocol = Protocol::remote;
  EXPECT_TRUE(sendGroup(group, nullptr, "1", ""));
  EXPECT_EQ(queue.sent.size(), 1u);
  EXPECT_EQ(outcome.calls, 1);
}

TEST_F(DropdownCommandTest, FailingSendReachesTheErrorCallbackAndStillCounts) {
  queue.failure = QStringLiteral("TCP command failed: Exception: refused");
  EXPECT_TRUE(sendGroup(dropdownGroup(), command("X {{selectedValue}}"), "1"));
  EXPECT_EQ(outcome.error, "Exception: TCP command failed: Exception: refused");
  EXPECT_FALSE(outcome.reply);
  EXPECT_EQ(outcome.calls, 1);
}

TEST_F(DropdownCommandTest, StandaloneCommand) {
  VariableManager store;
  store.registerVariable(
      std::make_shared<LayoutVariable>("unit", "unit", VariableType::string, makeJsonPtr(Json("dB"))));
  const Json control{{"ch", 4}};
  StandaloneDropdownCommandRequest r;
  r.command = command("VOL {{ch}} {{selectedValue}}{{var:unit}} {{index}}");
  r.customValueMappings = &control;
  r.deviceIp = "";
  r.onReply = outcome.onReply();
  r.onError = outcome.onError();
  r.selectedValue = "-6.5";
  r.variableManager = &store;
  EXPECT_TRUE(brelo::test::run(queueStandaloneDropdownCommand(r)));
  ASSERT_EQ(queue.sent.size(), 1u);
  EXPECT_EQ(queue.sent[0].command->payloadString, "VOL 4 -6.5dB {{index}}");
  EXPECT_EQ(queue.sent[0].command->id, "cmd");
  EXPECT_EQ(queue.sent[0].port, 4001);
  EXPECT_EQ(outcome.reply, "OK VOL 4 -6.5dB {{index}}");

  // No target and no device address: nothing is queued; a remote command needs none.
  r.command = command("VOL", std::nullopt);
  EXPECT_FALSE(brelo::test::run(queueStandaloneDropdownCommand(r)));
  r.command = command("VOL", std::nullopt, Protocol::remote);
  EXPECT_TRUE(brelo::test::run(queueStandaloneDropdownCommand(r)));
  r.deviceIp = "127.0.0.3";
  r.command = command("VOL", QString());  // an empty target does not fall back to the device
  EXPECT_FALSE(brelo::test::run(queueStandaloneDropdownCommand(r)));
  r.command = command("VOL", std::nullopt);
  EXPECT_TRUE(brelo::test::run(queueStandaloneDropdownCommand(r)));
  EXPECT_EQ(queue.sent.size(), 3u);
  EXPECT_EQ(queue.sent.back().deviceIp, "127.0.0.3");

  queue.failure = QStringLiteral("down");
  outcome = {};
  r.onReply = outcome.onReply();
  r.onError = outcome.onError();
  EXPECT_TRUE(brelo::test::run(queueStandaloneDropdownCommand(r)));
  EXPECT_EQ(outcome.error, "Exception: down");
  EXPECT_EQ(outcome.calls, 1);
}

TEST(DropdownCommandHelpers, GroupChildTemplateString) {
  const QString groupTemplate = "GROUP";
  EXPECT_EQ(groupChildTemplateString(nullptr, groupTemplate, true), "GROUP");
  EXPECT_EQ(groupChildTemplateString(command("A {{x}}").get(), groupTemplate, false), "A {{x}}");

  auto hexOnly = std::make_shared<LayoutCommand>();
  hexOnly->payload = LayoutCommand::stringToHex("HEX");
  EXPECT_EQ(groupChildTemplateString(hexOnly.get(), groupTemplate, false), "HEX");
  hexOnly->payload = "G1";  // not hexadecimal
  EXPECT_EQ(groupChildTemplateString(hexOnly.get(), groupTemplate, false), "GROUP");
  hexOnly->httpAdvancedRequest = "GET /";
  EXPECT_EQ(groupChildTemplateString(hexOnly.get(), groupTemplate, false), "GET /");

  auto empty = command("");
  EXPECT_EQ(groupChildTemplateString(empty.get(), groupTemplate, true), "GROUP");
}

TEST(DropdownCommandHelpers, SelectedValueResolutionKeepsIndexPlaceholdersAndIdentity) {
  const auto plain = command("POWER ON");
  EXPECT_EQ(resolveLayoutCommandForSelectedValue(plain, QString("x"), nullptr, nullptr), plain);
  const auto absent = resolveLayoutCommandForSelectedValue(command("S {{selectedValue}}"), std::nullopt, nullptr,
                                                           nullptr);
  EXPECT_EQ(absent->payloadString, "S null");

  const auto group = dropdownGroup();
  EXPECT_EQ(resolveGroupDropdownTemplateString(nullptr, nullptr, *group, std::nullopt, "{{selectedValue}}", nullptr),
            "null");
  // Without a selected value the target keeps {{selectedValue}}.
  EXPECT_EQ(resolveGroupTargetWithPlaceholders(QString("h{{selectedValue}}{{zone}}"), nullptr, nullptr, "127.0.0.1",
                                               *group, std::nullopt, std::nullopt, nullptr),
            "h{{selectedValue}}Z1");
  EXPECT_EQ(resolveGroupTargetWithPlaceholders(QString(), nullptr, nullptr, "", *group, std::nullopt, QString("1"),
                                               nullptr),
            "");
}

}  // namespace
}  // namespace dropdown_command_helpers_test
}  // namespace brelo::kx7
