#include <gtest/gtest.h>

#include "feature/devices/kx7/actions/layout_action_executor.h"
#include "common/command_errors.h"
#include "../macros/macro_test_rig.h"
#include "support/test_support.h"

namespace brelo::kx7::macro_test {
namespace layout_action_executor_test {

namespace {

class LayoutActionExecutorTest : public ::testing::Test {
 protected:
  MacroRig rig;
  QList<qint64> opened;
  bool openResult = true;
  bool withEngine = true;
  bool withOpenDevice = true;

  LayoutActionExecutor executor() {
    LayoutActionExecutor::Options o;
    o.commands = rig.commands;
    o.macroEngine = withEngine ? rig.engine() : nullptr;
    o.variableManager = rig.store;
    o.deviceIp = QStringLiteral("127.0.0.1");
    o.onPageJump = [this](const QString& page) {
      rig.pageJumps.append(page);
      return rig.pageExists(page);
    };
    if (withOpenDevice) {
      o.openDevice = [this](qint64 id) -> QCoro::Task<bool> {
        opened.append(id);
        if (id == 99) throw std::runtime_error("no such device");
        co_return openResult;
      };
    }
    o.queueCommand = rig.services().queueCommand;
    return LayoutActionExecutor(std::move(o));
  }
  bool run(const Json& item) { return brelo::test::run(executor().execute(LayoutActionItem::fromJson(item))); }
};

TEST_F(LayoutActionExecutorTest, RunsEveryEffectInOrderAndNeedsAllToSucceed) {
  rig.addCommand("c", "PWR");
  rig.addVariable("v", VariableType::string, "");
  rig.addMacro(J(R"({"id":"m","steps":[{"setVariableId":"v","setVariableValue":"from macro"}]})"));
  EXPECT_TRUE(run(J(R"({"label":"All","setVariableId":"v","setVariableValue":"set","targetPageId":" p2 ",
      "openDeviceId":4,"macroId":"m","commandId":"c"})")));
  EXPECT_EQ(rig.pageJumps, QStringList({"p2"}));
  EXPECT_EQ(opened, QList<qint64>({4}));
  EXPECT_EQ(*rig.store->getVariableValue("v"), "from macro");  // the macro ran after the set
  EXPECT_EQ(rig.sentPayloads(), QStringList({"PWR"}));

  // The page is unknown: the command is still sent, the item fails.
  rig.pageExists = [](const QString&) { return false; };
  EXPECT_FALSE(run(J(R"({"targetPageId":"p9","commandId":"c"})")));
  EXPECT_EQ(rig.sent.size(), 2);
}

struct FailCase {
  const char* name;
  const char* item;
};

TEST_F(LayoutActionExecutorTest, FailuresOfSingleEffects) {
  rig.addCommand("c", "X");
  rig.addCommand("untargeted", "Y");
  rig.addCommand("broken", "Z");
  rig.reply = [](const LayoutCommand& c) -> QString {
    if (c.id == "broken") throw CommandError("TCP command failed: refused");
    return "OK";
  };
  rig.addMacro(J(R"({"id":"bad","steps":[{"commandId":"missing"}]})"));
  const std::vector<FailCase> cases = {
      {"nothing to do", R"({"label":"Only a label"})"},
      {"blank page and variable ids", R"({"targetPageId":"  ","setVariableId":"  "})"},
      {"unknown variable", R"({"setVariableId":"ghost","setVariableValue":1})"},
      {"device panel refused", R"({"openDeviceId":5})"},
      {"device panel throws", R"({"openDeviceId":99})"},
      {"macro fails", R"({"macroId":"bad"})"},
      {"unknown macro", R"({"macroId":"nope"})"},
      {"unknown command", R"({"commandId":"nope"})"},
      {"command fails", R"({"commandId":"broken"})"},
  };
  openResult = false;
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(run(J(c.item)));
  }
  // A failed set still lets the other effects run.
  EXPECT_FALSE(run(J(R"({"setVariableId":"ghost","setVariableValue":1,"commandId":"c"})")));
  EXPECT_TRUE(rig.sentPayloads().contains("X"));

  withEngine = false;
  withOpenDevice = false;
  EXPECT_FALSE(run(J(R"({"macroId":"bad"})")));
  EXPECT_FALSE(run(J(R"({"openDeviceId":0})")));
}

TEST_F(LayoutActionExecutorTest, SetVariableStoresTheValueAsItIs) {
  rig.addVariable("n", VariableType::number, 0);
  EXPECT_TRUE(run(J(R"({"setVariableId":"n","setVariableValue":"5"})")));
  EXPECT_EQ(*rig.store->getVariableValue("n"), "5");
}

TEST_F(LayoutActionExecutorTest, CommandOverridesRetargetAndFillPlaceholders) {
  auto cmd = rig.addCommand("c", "IN {{ch}} {{var:room}}", QStringLiteral("127.0.0.2"));
  cmd->port = 4001;
  rig.addVariable("room", VariableType::string, "hall");
  EXPECT_TRUE(run(J(R"({"commandId":"c","parameterOverrides":{"target":"127.0.0.3","ch":3}})")));
  ASSERT_EQ(rig.sent.size(), 1);
  EXPECT_EQ(rig.sent[0].command->target, QStringLiteral("127.0.0.3"));
  EXPECT_EQ(rig.sent[0].command->payloadString, QStringLiteral("IN 3 hall"));
  EXPECT_EQ(rig.sent[0].deviceIp, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(rig.sent[0].port, 4001);
}

TEST_F(LayoutActionExecutorTest, ACommandWithoutAnyTargetIsNotQueued) {
  rig.addCommand("c", "X");
  LayoutActionExecutor::Options o;
  o.commands = rig.commands;
  o.queueCommand = rig.services().queueCommand;
  LayoutActionExecutor noAddress(std::move(o));
  EXPECT_FALSE(brelo::test::run(noAddress.execute(LayoutActionItem::fromJson(J(R"({"commandId":"c"})")))));
  EXPECT_TRUE(rig.sent.isEmpty());
}

TEST_F(LayoutActionExecutorTest, TheRunOutlivesItsExecutor) {
  rig.addCommand("c", "X");
  rig.gate->close();
  std::optional<QCoro::Task<bool>> task;
  {
    const LayoutActionExecutor e = executor();
    task.emplace(e.execute(LayoutActionItem::fromJson(J(R"({"commandId":"c"})"))));
  }
  ASSERT_TRUE(brelo::test::waitUntil([&] { return rig.sent.size() == 1; }));
  rig.gate->open();
  EXPECT_TRUE(brelo::test::run(std::move(*task)));
}

}  // namespace
}  // namespace layout_action_executor_test
}  // namespace brelo::kx7::macro_test
