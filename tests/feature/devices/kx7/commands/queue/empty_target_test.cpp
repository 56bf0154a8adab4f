// A command whose own target is the empty text has no target: it is refused,
// never sent to the device's address instead.
#include <gtest/gtest.h>

#include <vector>

#include "queue_test_support.h"

namespace brelo::kx7::queue_test {
namespace empty_target_test {

namespace {

class EmptyTargetTest : public RecordingTransportsTest {};

TEST_F(EmptyTargetTest, RefusedOnEveryProtocol) {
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
  const QString device = QStringLiteral("127.0.0.1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto command = makeCommand({.name = QStringLiteral("Power"),
                                .protocol = c.protocol,
                                .target = QString(),
                                .port = udpPort,
                                .payloadString = QStringLiteral("on"),
                                .strategy = c.strategy});
    const qsizetype before = sentCount();
    EXPECT_EQ(failureOf(CommandExecutor::queue(command, device)),
              QStringLiteral("Cannot queue command \"Power\": No target IP specified. Command must have a target or "
                             "deviceIp must be provided."));
    EXPECT_EQ(CommandExecutor::queueLength(), 0);
    EXPECT_EQ(failureOf(CommandExecutor::execute(command, device)),
              QStringLiteral("Exception: Cannot execute command \"Power\": No target IP specified. Command must have "
                             "a target or deviceIp must be provided."));
    EXPECT_EQ(sentCount(), before);

    // Without a target of its own the same command goes to the device, so the
    // refusal above is the empty target's doing.
    command->target.reset();
    EXPECT_EQ(failureOf(CommandExecutor::queue(command, device)), QString());
    EXPECT_TRUE(brelo::test::waitUntil([&] { return sentCount() == before + 1; }));
  }
  EXPECT_EQ(tcpHosts, (QStringList{"127.0.0.1", "127.0.0.1"}));
  ASSERT_EQ(http.calls.size(), 1);
  EXPECT_TRUE(http.calls[0].url.startsWith(QStringLiteral("http://127.0.0.1:")));
}

}  // namespace
}  // namespace empty_target_test
}  // namespace brelo::kx7::queue_test
