#include <gtest/gtest.h>

#include <QHostAddress>

#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/connections/connection_manager.h"
#include "feature/devices/kx7/connections/telnet_connection_manager.h"
#include "macro_test_rig.h"
#include "support/test_support.h"

namespace brelo::kx7::macro_test {
namespace macro_wiring_test {

namespace {

// An engine without fakes: command steps go through the one command queue,
// dialog steps through the shared pools, and both share the connection.
TEST(MacroEngineWiring, CommandAndDialogStepsShareThePersistentConnection) {
  CommandExecutor::resetForTests();
  ConnectionManager::resetForTests();
  TelnetConnectionManager::resetForTests();
  const CommandExecutor::Timings savedTimings = CommandExecutor::timings();
  CommandExecutor::timings().persistentTcpPause = std::chrono::milliseconds(0);
  CommandExecutor::timings().defaultPause = std::chrono::milliseconds(0);

  test::TcpLineFake device(test::TcpLineFake::Mode::FixedReply);
  device.setReply("LEVEL=12\r\n");
  ASSERT_TRUE(device.listen(QHostAddress::LocalHost));

  MacroRig rig;
  rig.addVariable("level", VariableType::number, 0);
  auto command = rig.addCommand("get", "GET LEVEL", QStringLiteral("127.0.0.1"));
  command->port = device.port();
  command->connectionStrategy = ConnectionStrategy::tcpPersistent;
  const QString port = QString::number(device.port());
  rig.addMacro(Json::parse(QStringLiteral(R"J({"id":"m","steps":[{"commandId":"get"},
      {"stepType":"tcpWaitFor","parameters":{"target":"127.0.0.1","port":%1,"pattern":"level=\\d+","timeoutMs":3000}},
      {"stepType":"tcpCapture","parameters":{"target":"127.0.0.1","port":%1,"captureVariableId":"level",
       "capturePattern":"level=(\\d+)","clearBuffer":true}}]})J")
                               .arg(port)
                               .toStdString()));

  MacroEngine::Options o;
  o.variableManager = rig.store;
  o.commands = rig.commands;
  o.macros = rig.macros;
  auto engine = MacroEngine::create(std::move(o));
  EXPECT_TRUE(brelo::test::run(engine->executeMacro("m")));
  EXPECT_EQ(device.received(), "GET LEVEL");
  EXPECT_EQ(device.connectionCount(), 1);
  EXPECT_EQ(*rig.store->getVariableValue("level"), 12);

  CommandExecutor::resetForTests();
  CommandExecutor::timings() = savedTimings;
  ConnectionManager::resetForTests();
}

}  // namespace
}  // namespace macro_wiring_test
}  // namespace brelo::kx7::macro_test
