#include <QElapsedTimer>
#include <QHostAddress>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/telnet.h"
#include "fakes/telnet_fake.h"
#include "support/test_support.h"

namespace brelo {
namespace telnet_test {

namespace {

using namespace std::chrono_literals;
using test::TelnetFake;

QByteArray bytes(std::initializer_list<int> b) { return TelnetFake::iac(b); }

TEST(TelnetFilterTest, StateMachineTable) {
  const TelnetOptionPolicy refuse;
  const TelnetOptionPolicy echoOn(false, {{1, 253}});
  const TelnetOptionPolicy willEcho(false, {{1, 251}});
  struct Case {
    const char* name;
    TelnetOptionPolicy policy;
    QByteArray in;
    QByteArray replies;
    QByteArray data;
  } cases[] = {
      {"DO terminal-type refused", refuse, bytes({255, 253, 24}), bytes({255, 252, 24}), {}},
      {"WILL echo refused", refuse, bytes({255, 251, 1}), bytes({255, 254, 1}), {}},
      {"WILL echo accepted by map", echoOn, bytes({255, 251, 1}), bytes({255, 253, 1}), {}},
      {"DO echo answered from map", willEcho, bytes({255, 253, 1}), bytes({255, 251, 1}), {}},
      {"option missing from map refused", echoOn, bytes({255, 253, 3}), bytes({255, 252, 3}), {}},
      {"subnegotiation dropped", refuse, bytes({255, 250, 24, 1, 255, 240}) + "login:", {}, "login:"},
      {"IAC inside subnegotiation", refuse, bytes({255, 250, 24, 255, 255, 7, 255, 240}) + "x", {}, "x"},
      {"IAC IAC is data 255", refuse, bytes({65, 255, 255, 66}), {}, bytes({65, 255, 66})},
      {"WONT and DONT are silent", refuse, bytes({255, 252, 3, 255, 254, 1}), {}, {}},
      {"two-byte command", refuse, bytes({255, 241, 67}), {}, "C"},
      {"mixed", refuse, "ab" + bytes({255, 253, 31, 255, 251, 3}) + "cd", bytes({255, 252, 31, 255, 254, 3}), "abcd"},
  };
  for (const auto& c : cases) {
    TelnetFilter f(c.policy);
    f.processChunk(c.in);
    EXPECT_EQ(f.takeReplies().toHex(' '), c.replies.toHex(' ')) << c.name;
    EXPECT_EQ(f.takeData().toHex(' '), c.data.toHex(' ')) << c.name;
    EXPECT_TRUE(f.replies().isEmpty() && f.data().isEmpty()) << c.name;
  }
}

TEST(TelnetFilterTest, ProgressMembersAndSplitCommands) {
  TelnetFilter f;
  EXPECT_FALSE(f.hasReceived());
  EXPECT_FALSE(f.lastNegotiationAt().has_value());
  f.processChunk("login: ");
  EXPECT_TRUE(f.hasReceived());
  EXPECT_FALSE(f.lastNegotiationAt().has_value());

  // A command split over any boundary gives the answer of the whole chunk.
  const QByteArray stream = bytes({255, 253, 24, 255, 250, 24, 1, 255, 240, 255, 255}) + "ok";
  for (int cut = 0; cut <= stream.size(); ++cut) {
    TelnetFilter g;
    g.processChunk(stream.left(cut));
    g.processChunk(stream.mid(cut));
    EXPECT_EQ(g.takeReplies(), bytes({255, 252, 24})) << cut;
    EXPECT_EQ(g.takeData(), bytes({255}) + "ok") << cut;
    EXPECT_EQ(g.state(), TelnetFilter::kData);
  }
  TelnetFilter h;
  h.processChunk(bytes({255}));
  EXPECT_EQ(h.state(), TelnetFilter::kIacSeen);
  EXPECT_TRUE(h.lastNegotiationAt().has_value());
  h.processChunk(bytes({253}));
  EXPECT_EQ(h.state(), TelnetFilter::kOptionExpected);
  EXPECT_EQ(h.pendingVerb(), 253);
}

TEST(TelnetAnsi, StripsControlSequences) {
  EXPECT_EQ(stripAnsiEscapes(QStringLiteral("User\x1b[0m>")), QStringLiteral("User>"));
  EXPECT_EQ(stripAnsiEscapes(QStringLiteral("\x1b[1;32mOK\x1b[K")), QStringLiteral("OK"));
  EXPECT_EQ(stripAnsiEscapes(QString()), QString());
  EXPECT_EQ(stripAnsiEscapes(QStringLiteral("plain")), QStringLiteral("plain"));
}

// The device's real port on a loopback address of its own.
const char kTelnetIp[] = "127.0.3.2";
constexpr quint16 kTelnetPort = 23;
constexpr TelnetOneshotTimings kFast{1000ms, 600ms, 20ms, 0, 0, 1000ms};

TEST(SendTelnetOneshot, AnswersNegotiationWaitsForPromptThenSends) {
  TelnetFake fake;
  fake.setScript({{0, bytes({255, 253, 24, 255, 251, 1})}, {30, "Welcome\r\n"}, {30, "\x1b[1mUser\x1b[0m>"}});
  ASSERT_TRUE(fake.listen(QHostAddress(kTelnetIp), kTelnetPort));
  DebugLog::clearRecent();
  test::run(sendTelnetOneshot(kTelnetIp, kTelnetPort, "PING\r\n", 40ms, TelnetOptionPolicy(), 1000ms, true,
                              QStringLiteral("user>"), kFast));
  ASSERT_TRUE(test::waitUntil([&] { return fake.received().endsWith("PING\r\n"); }, 2s));
  EXPECT_EQ(fake.received(), bytes({255, 252, 24, 255, 254, 1}) + "PING\r\n");
  const QString prefix = QStringLiteral("telnet sendTelnetOneshot TcpTransportProfile 127.0.3.2:23");
  for (const char* line : {": Connected", ": Handshake complete", ": Ready pattern seen", ": Sending 6 bytes...",
                           ": Sent 6 bytes", ": Socket closed"})
    EXPECT_TRUE(DebugLog::contains(prefix + QString::fromLatin1(line))) << line;
  EXPECT_TRUE(test::waitUntil([&] { return fake.closedCount() == 1; }, 2s));
}

TEST(SendTelnetOneshot, WithoutStrippingTheColouredPromptDoesNotMatch) {
  TelnetFake fake;
  fake.setScript({{0, "User\x1b[0m>"}});
  ASSERT_TRUE(fake.listen(QHostAddress(kTelnetIp), kTelnetPort));
  DebugLog::clearRecent();
  test::run(sendTelnetOneshot(kTelnetIp, kTelnetPort, "X", 40ms, TelnetOptionPolicy(), 200ms, false,
                              QStringLiteral("user>"), kFast));
  EXPECT_FALSE(DebugLog::contains(": Ready pattern seen"));
  // The time-out is no error: the payload goes anyway.
  EXPECT_TRUE(test::waitUntil([&] { return fake.received() == "X"; }, 2s));
}

TEST(SendTelnetOneshot, PlainPromptEndsTheHandshakeAtTheFirstPoll) {
  TelnetFake fake;
  fake.setScript({{0, "login: "}});
  ASSERT_TRUE(fake.listen(QHostAddress(kTelnetIp), kTelnetPort));
  TelnetOneshotTimings t = kFast;
  t.handshakeCap = 2500ms;
  t.pollPeriod = 50ms;
  QElapsedTimer clock;
  clock.start();
  test::run(sendTelnetOneshot(kTelnetIp, kTelnetPort, "admin\r\n", 400ms, TelnetOptionPolicy(), 0ms, false,
                              std::nullopt, t));
  EXPECT_LT(fake.firstByteAfterMs(), 400);
  EXPECT_TRUE(test::waitUntil([&] { return fake.received() == "admin\r\n"; }, 2s));
}

TEST(SendTelnetOneshot, EndlessNegotiationIsCutOffAtTheCap) {
  TelnetFake fake;
  QList<TelnetFake::Step> steps;
  for (int i = 0; i < 40; ++i) steps << TelnetFake::Step{30, bytes({255, 251, 3})};
  fake.setScript(steps);
  ASSERT_TRUE(fake.listen(QHostAddress(kTelnetIp), kTelnetPort));
  TelnetOneshotTimings t = kFast;
  t.handshakeCap = 400ms;
  QElapsedTimer clock;
  clock.start();
  DebugLog::clearRecent();
  test::run(sendTelnetOneshot(kTelnetIp, kTelnetPort, "GO", 200ms, TelnetOptionPolicy(), 0ms, false, std::nullopt, t));
  EXPECT_GE(clock.elapsed(), 380);
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_FALSE(DebugLog::contains(": Handshake complete"));
  EXPECT_TRUE(test::waitUntil([&] { return fake.received().contains("GO"); }, 2s));
}

TEST(SendTelnetOneshot, RefusedAndRefusedAddressesAreLogLinesOnly) {
  DebugLog::clearRecent();
  test::run(sendTelnetOneshot("127.0.3.9", kTelnetPort, "X", 40ms, TelnetOptionPolicy(), 0ms, false, std::nullopt, kFast));
  EXPECT_TRUE(DebugLog::contains("telnet sendTelnetOneshot TcpTransportProfile 127.0.3.9:23 error: "));
  EXPECT_TRUE(DebugLog::contains("telnet sendTelnetOneshot TcpTransportProfile 127.0.3.9:23 stackTrace: "));

  TelnetFake local;  // would catch a connect that 0.0.0.0 turns into a local one
  ASSERT_TRUE(local.listen(QHostAddress::AnyIPv4, 2323));
  for (const char* host : {"999.999.999.999", "000.000.000.000", "0.0.0.0"}) {
    test::run(sendTelnetOneshot(QString::fromLatin1(host), 2323, "X", 40ms, TelnetOptionPolicy(), 0ms, false,
                                std::nullopt, kFast));
  }
  EXPECT_TRUE(DebugLog::contains("TcpTransportProfile 999.999.999.999:2323: Skipping test IP"));
  EXPECT_TRUE(DebugLog::contains("TcpTransportProfile 0.0.0.0:2323: Invalid IP address"));
  EXPECT_EQ(local.connectionCount(), 0);
}

TEST(SendTelnetOneshot, DeviceThatClosesEarlyIsAnErrorNotACrash) {
  TelnetFake fake;
  fake.setCloseAfterScriptMs(0);  // hangs up right after the accept
  ASSERT_TRUE(fake.listen(QHostAddress(kTelnetIp), kTelnetPort));
  TelnetOneshotTimings t = kFast;
  t.handshakeCap = 150ms;
  DebugLog::clearRecent();
  const std::optional<QString> failure = test::run(sendTelnetOneshotReporting(
      kTelnetIp, kTelnetPort, "X", 40ms, TelnetOptionPolicy(), 0ms, false, std::nullopt, t));
  EXPECT_EQ(fake.connectionCount(), 1);
  EXPECT_EQ(fake.closedCount(), 1);
  ASSERT_TRUE(failure.has_value());
  const QString prefix = QStringLiteral("telnet sendTelnetOneshot TcpTransportProfile 127.0.3.2:23");
  EXPECT_TRUE(DebugLog::contains(prefix + QStringLiteral(" error: ")));
  EXPECT_FALSE(DebugLog::contains(prefix + QStringLiteral(": Sent 1 bytes")));
  EXPECT_TRUE(DebugLog::contains(prefix + QStringLiteral(": Socket closed")));
  EXPECT_TRUE(fake.received().isEmpty());
}

}  // namespace
}  // namespace telnet_test
}  // namespace brelo
