// The TCP test record and what is inferred from it: timeline lines, prompts
// from a selection, login keywords, the login prelude and the snapshot.
#include <gtest/gtest.h>

#include "feature/devices/kx7/commands/command_test_runner.h"
#include "feature/devices/kx7/commands/tcp_test_config_inference.h"
#include "feature/devices/kx7/commands/tcp_test_session_timeline.h"

namespace brelo::kx7 {
namespace tcp_test_inference_test {

namespace {

LayoutCommandPtr tcpCommand(const QString& id, const QString& name, Protocol protocol = Protocol::tcp) {
  LayoutCommand::CustomArgs a;
  a.id = id;
  a.name = name;
  a.protocol = protocol;
  a.payload = QStringLiteral("x");
  return LayoutCommand::custom(a);
}

TEST(TcpTestTimeline, FormatsEachEntryWithItsArrowTimeAndCount) {
  QDateTime now(QDate(2026, 1, 2), QTime(9, 5, 7));
  TcpTestSessionTimeline timeline([&] { return now; });
  EXPECT_EQ(timeline.formatForDisplay(), QString());
  timeline.addSent(CommandTestRunner::toAsciiDisplay(QStringLiteral("ok\r\n")), 4);
  now = now.addSecs(3);
  timeline.addReceived(QStringLiteral("Router#"), 7);
  EXPECT_EQ(timeline.formatForDisplay(), QStringLiteral("[09:05:07] \u2192 ok.. (4 bytes)\n[09:05:10] \u2190 Router# (7 bytes)"));
  timeline.clear();
  EXPECT_TRUE(timeline.isEmpty());
}

TEST(TcpTestTimeline, PrintableDisplayReplacesEveryCodeUnitOutsideAscii) {
  EXPECT_EQ(CommandTestRunner::toAsciiDisplay(QStringLiteral("ok\r\n")), QStringLiteral("ok.."));
  EXPECT_EQ(CommandTestRunner::toAsciiDisplay(QStringLiteral("caf\u00e9\t~")), QStringLiteral("caf..~"));
  // One dot per UTF-16 code unit: a character outside the BMP gives two.
  EXPECT_EQ(CommandTestRunner::toAsciiDisplay(QStringLiteral("a\U0001F600")), QStringLiteral("a.."));
}

TEST(TcpTestInference, PromptFromSelection) {
  const QString longRun = QString(41, QLatin1Char('x')) + QStringLiteral(" $");
  const QString line41 = QString(40, QLatin1Char('y')) + QStringLiteral(")");
  const struct {
    QString selection;
    std::optional<QString> prompt;
  } cases[] = {
      {QStringLiteral("banner\nmore\nRouter#  "), QStringLiteral("Router#")},
      {QStringLiteral("Password: "), QStringLiteral("Password:")},
      {QStringLiteral("user@box:~$"), QStringLiteral("$")},
      {longRun, QStringLiteral("$")},
      {QStringLiteral("short>\n") + line41, QStringLiteral("short>")},
      {line41, line41.right(40).trimmed()},
      {QStringLiteral("   \n  "), std::nullopt},
      {QStringLiteral("a b (c)"), QStringLiteral("a b (c)")},
  };
  for (const auto& c : cases) EXPECT_EQ(inferPromptFromSelection(c.selection), c.prompt) << c.selection.toStdString();
}

TEST(TcpTestInference, LoginKeywordFollowsTheListOrderNotTheText) {
  EXPECT_EQ(inferReauthTriggerFromReceived(QStringLiteral("login: admin\nPassword:")), QStringLiteral("password:"));
  EXPECT_EQ(inferReauthTriggerFromReceived(QStringLiteral("USER NAME: ")), QStringLiteral("user name:"));
  EXPECT_EQ(inferReauthTriggerFromReceived(QStringLiteral("ERR NOTAUTH")), QStringLiteral("notauth"));
  EXPECT_EQ(inferReauthTriggerFromReceived(QStringLiteral("Router# ")), std::nullopt);
}

TEST(TcpTestInference, LoginPreludeSkipsTheEditedCommandAndOtherProtocols) {
  RecordList<LayoutCommand> commands{tcpCommand(QStringLiteral("a"), QStringLiteral("login"), Protocol::http),
                                     tcpCommand(QStringLiteral("b"), QStringLiteral("Device Login")),
                                     tcpCommand(QStringLiteral("c"), QStringLiteral("Auth token")),
                                     tcpCommand(QStringLiteral("d"), QStringLiteral("Credentials"))};
  EXPECT_EQ(suggestLoginPreludeCommandId(commands, QStringLiteral("b")), QStringLiteral("c"));
  EXPECT_EQ(suggestLoginPreludeCommandId(commands, std::nullopt), QStringLiteral("b"));
  RecordList<LayoutCommand> httpOnly{commands[0], tcpCommand(QStringLiteral("e"), QStringLiteral("Power"))};
  EXPECT_EQ(suggestLoginPreludeCommandId(httpOnly, std::nullopt), std::nullopt);
}

TEST(TcpTestInference, SnapshotTakesTheLoginPromptOnlyWithoutReadyPattern) {
  LayoutCommand::CustomArgs a;
  a.id = QStringLiteral("x");
  a.payload = QStringLiteral("show");
  a.port = 23;
  const LayoutCommandPtr command = LayoutCommand::custom(a);

  const TcpTestSessionSnapshot empty;
  const TcpTestSessionSnapshot inferred =
      inferSnapshotFromTestSession(*command, empty, QStringLiteral("Welcome\nPassword: "));
  EXPECT_EQ(inferred.tcpPreset, TcpPreset::telnetCli);
  EXPECT_EQ(inferred.connectionStrategy, ConnectionStrategy::telnetPersistent);
  EXPECT_EQ(inferred.telnetReadyPattern, QStringLiteral("password:"));
  EXPECT_EQ(inferred.reauthTriggerPattern, QStringLiteral("password:"));

  // A filled ready pattern keeps the session from changing anything but the preset.
  TcpTestSessionSnapshot filled;
  filled.telnetReadyPattern = QStringLiteral(">");
  filled.connectionStrategy = ConnectionStrategy::tcpPersistent;
  const TcpTestSessionSnapshot kept = inferSnapshotFromTestSession(*command, filled, QStringLiteral("Password: "));
  TcpTestSessionSnapshot expected = filled;
  expected.tcpPreset = inferTcpPreset(*command, 23);
  EXPECT_EQ(kept, expected);

  // An existing re-auth trigger and strategy win over the inferred keyword.
  TcpTestSessionSnapshot partial;
  partial.reauthTriggerPattern = QStringLiteral("Login incorrect");
  partial.tcpPreset = TcpPreset::rawTcpLine;
  const TcpTestSessionSnapshot mixed = inferSnapshotFromTestSession(*command, partial, QStringLiteral("login: "));
  EXPECT_EQ(mixed.tcpPreset, TcpPreset::rawTcpLine);
  EXPECT_EQ(mixed.telnetReadyPattern, QStringLiteral("login:"));
  EXPECT_EQ(mixed.reauthTriggerPattern, QStringLiteral("Login incorrect"));
}

TEST(TcpTestInference, SnapshotAppliedToTheFormWritesEveryField) {
  TcpTestSessionSnapshot s;
  s.tcpPreset = TcpPreset::telnetCli;
  s.telnetReadyPattern = QStringLiteral("password:");
  s.requestTimeout = 5000;
  const TcpFormPatch patch = CommandTestRunner::patchFromSnapshot(s);
  LayoutCommand::CustomArgs a;
  a.id = QStringLiteral("x");
  a.payload = QStringLiteral("show");
  a.appendCrlf = true;
  a.reauthCommandId = QStringLiteral("old");
  a.reauthTriggerPattern = QStringLiteral("old trigger");
  a.connectionStrategy = ConnectionStrategy::tcpPersistent;
  a.requestTimeout = 900;
  const LayoutCommandPtr out = applyTcpFormPatch(*LayoutCommand::custom(a), patch);
  EXPECT_EQ(out->tcpPreset, QStringLiteral("telnetCli"));
  EXPECT_EQ(out->connectionStrategy, ConnectionStrategy::tcpPersistent);  // absent in the snapshot: unchanged
  EXPECT_EQ(out->appendCrlf, std::nullopt);                                 // absent: written as absent
  EXPECT_EQ(out->reauthCommandId, std::nullopt);
  EXPECT_EQ(out->reauthTriggerPattern, std::nullopt);
  EXPECT_EQ(out->telnetReadyPattern, QStringLiteral("password:"));
  EXPECT_EQ(out->requestTimeout, 5000);
  EXPECT_EQ(patch.advancedTcpProfile, std::nullopt);
}

}  // namespace
}  // namespace tcp_test_inference_test
}  // namespace brelo::kx7
