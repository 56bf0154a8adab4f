// A command aimed at the demo address is answered without sending anything,
// on every protocol, and the page in front is told so that it can show it.
#include <gtest/gtest.h>

#include <vector>

#include "common/address_markers.h"
#include "queue_test_support.h"

namespace brelo::kx7::queue_test {
namespace demo_address_test {

namespace {

class DemoAddressTest : public RecordingTransportsTest {};

TEST_F(DemoAddressTest, NothingIsSentAndThePageIsToldOnEveryProtocol) {
  QStringList told;
  CommandExecutor::PageHooks hooks;
  hooks.demoCommandNotice = [&told](const LayoutCommand& c) { told << c.name; };
  CommandExecutor::PageRegistration registration = CommandExecutor::registerPage(std::move(hooks));

  struct Case {
    const char* name;
    Protocol protocol;
    std::optional<ConnectionStrategy> strategy;
  };
  const std::vector<Case> cases = {
      {"tcp", Protocol::tcp, ConnectionStrategy::tcpOneshot},
      {"telnet", Protocol::tcp, ConnectionStrategy::telnetPersistent},
      {"udp", Protocol::udp, std::nullopt},
      {"http", Protocol::http, std::nullopt},
  };
  const QString demo = QString::fromLatin1(net::kDemoAddress);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    told.clear();
    auto command = makeCommand({.name = QStringLiteral("Display on"),
                                .protocol = c.protocol,
                                .port = udpPort,
                                .payloadString = QStringLiteral("DISPLAY ON\r"),
                                .strategy = c.strategy});
    // Through the device's address, as a demo layout's commands go.
    EXPECT_EQ(brelo::test::run(CommandExecutor::queue(command, demo)), QString::fromLatin1(kDemoSimulatedResult));
    // And as a command's own target.
    command->target = demo;
    EXPECT_EQ(brelo::test::run(CommandExecutor::execute(command, QStringLiteral("127.0.0.1"))),
              QString::fromLatin1(kDemoSimulatedResult));
    EXPECT_EQ(told, (QStringList{"Display on", "Display on"}));
    EXPECT_EQ(sentCount(), 0);
  }

  // A closed page is told nothing; the command is still not sent.
  registration.release();
  told.clear();
  auto command = makeCommand({.name = QStringLiteral("Mute"), .protocol = Protocol::tcp});
  EXPECT_EQ(brelo::test::run(CommandExecutor::queue(command, demo)), QString::fromLatin1(kDemoSimulatedResult));
  EXPECT_TRUE(told.isEmpty());
  EXPECT_EQ(sentCount(), 0);
}

}  // namespace
}  // namespace demo_address_test
}  // namespace brelo::kx7::queue_test
