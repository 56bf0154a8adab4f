#include <gtest/gtest.h>

#include "feature/devices/kx7/commands/tcp_command_helpers.h"
#include "feature/devices/kx7/models/tcp_transport_profile.h"
#include "queue_test_support.h"

namespace brelo::kx7::queue_test {
namespace tcp_command_helpers_test {

namespace {

TEST(TcpCommandHelpers, FollowTheEffectiveProfile) {
  struct Case {
    const char* label;
    Protocol protocol;
    std::optional<qint64> port;
    std::optional<QString> profileJson;
    bool misconfigured;
  };
  const QString rawTcp = QStringLiteral(R"({"version":1,"connection":{"strategy":"tcpPersistent"}})");
  const QString telnet = QStringLiteral(R"({"version":1,"connection":{"strategy":"telnetOneshot"}})");
  const Case cases[] = {
      {"raw tcp on port 23", Protocol::tcp, 23, rawTcp, true},
      {"raw tcp without a port", Protocol::tcp, std::nullopt, rawTcp, true},
      {"telnet on port 23", Protocol::tcp, 23, telnet, false},
      {"port 23 by default", Protocol::tcp, 23, std::nullopt, false},
      {"raw tcp elsewhere", Protocol::tcp, 4001, rawTcp, false},
      {"not tcp", Protocol::http, 23, rawTcp, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto command = makeCommand({.protocol = c.protocol, .port = c.port, .payloadString = QStringLiteral("PING")});
    command->tcpTransportProfile = c.profileJson;
    EXPECT_EQ(TcpCommandHelpers::looksLikeMisconfiguredTelnet(*command), c.misconfigured);
    EXPECT_EQ(TcpCommandHelpers::effectiveStrategy(*command, std::nullopt),
              TcpTransportProfile::fromCommand(*command, std::nullopt).effectiveStrategy(std::nullopt));
    EXPECT_EQ(TcpCommandHelpers::preparePayloadBytes(*command, 4001),
              TcpTransportProfile::fromCommand(*command, 4001).preparePayload(*command, 4001));
  }
  auto plain = makeCommand({.protocol = Protocol::tcp});
  EXPECT_EQ(TcpCommandHelpers::effectiveStrategy(*plain, std::nullopt), ConnectionStrategy::telnetPersistent);
  EXPECT_EQ(TcpCommandHelpers::effectiveStrategy(*plain, 4001), ConnectionStrategy::tcpPersistent);
}

}  // namespace
}  // namespace tcp_command_helpers_test
}  // namespace brelo::kx7::queue_test
