#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/command_errors.h"
#include "feature/devices/kx7/models/tcp_transport_profile.h"

namespace brelo::kx7 {
namespace tcp_transport_profile_test {

namespace {

using CS = ConnectionStrategy;

LayoutCommand tcpCommand(std::optional<qint64> port = std::nullopt, std::optional<CS> strategy = std::nullopt) {
  LayoutCommand c;
  c.id = QStringLiteral("c1");
  c.name = QStringLiteral("Power");
  c.protocol = Protocol::tcp;
  c.port = port;
  c.connectionStrategy = strategy;
  c.payloadString = QStringLiteral("POWER ON");
  return c;
}

TEST(TcpPresetInferenceTest, Table) {
  struct Case {
    const char* name;
    std::optional<qint64> port;
    std::optional<qint64> defaultPort;
    std::optional<CS> strategy;
    std::optional<bool> appendCrlf;
    bool hex;
    std::optional<QString> tcpPreset;
    TcpPreset expected;
  } cases[] = {
      {"port 23, no strategy", 23, {}, {}, {}, false, {}, TcpPreset::telnetCli},
      {"no port, no default: 23", {}, {}, {}, {}, false, {}, TcpPreset::telnetCli},
      {"default port 5000", {}, 5000, {}, {}, false, {}, TcpPreset::rawTcpText},
      {"port 4000", 4000, {}, {}, {}, false, {}, TcpPreset::rawTcpText},
      {"port 4000 with CR LF", 4000, {}, {}, true, false, {}, TcpPreset::rawTcpLine},
      {"hex on port 4000", 4000, {}, {}, {}, true, {}, TcpPreset::binaryHex},
      {"hex on port 23", 23, {}, {}, {}, true, {}, TcpPreset::binaryHex},
      {"telnet one-shot on 4000", 4000, {}, CS::telnetOneshot, {}, false, {}, TcpPreset::telnetCli},
      {"telnet one-shot on 4000, CR LF off", 4000, {}, CS::telnetOneshot, false, false, {}, TcpPreset::rawTcpText},
      {"tcp one-shot string", 4000, {}, CS::tcpOneshot, {}, false, {}, TcpPreset::binaryHex},
      {"tcp persistent on 23", 23, {}, CS::tcpPersistent, {}, false, {}, TcpPreset::rawTcpText},
      {"explicit preset wins", 23, {}, {}, {}, true, QStringLiteral("rawTcpLine"), TcpPreset::rawTcpLine},
      {"unknown preset name", 23, {}, {}, {}, false, QStringLiteral("fancy"), TcpPreset::custom},
      {"empty preset name ignored", 4000, {}, {}, {}, false, QString(), TcpPreset::rawTcpText},
  };
  for (const auto& c : cases) {
    LayoutCommand cmd = tcpCommand(c.port, c.strategy);
    cmd.appendCrlf = c.appendCrlf;
    if (c.hex) cmd.payloadFormat = PayloadFormat::hex;
    cmd.tcpPreset = c.tcpPreset;
    EXPECT_EQ(inferTcpPreset(cmd, c.defaultPort), c.expected) << c.name;
  }
}

TEST(TcpCommandKeysTest, ParametersStandInForUnsetFields) {
  LayoutCommand cmd = tcpCommand(4000);
  cmd.parameters = makeJsonPtr(Json{{"tcpPreset", "rawTcpLine"},
                                    {"tcpEncoding", "latin1"},
                                    {"tcpTransportProfile", Json{{"send", Json{{"encoding", "ascii"}}}}}});
  EXPECT_EQ(layoutCommandTcpPreset(cmd), TcpPreset::rawTcpLine);
  EXPECT_EQ(layoutCommandTcpEncoding(cmd), TcpPayloadEncoding::latin1);
  const auto profileJson = layoutCommandTcpTransportProfileJson(cmd);
  ASSERT_TRUE(profileJson);
  EXPECT_EQ(jsonDecode(*profileJson)["send"]["encoding"], "ascii");

  // The command's own fields win over parameters; an empty tcpEncoding counts
  // as set and gives none.
  cmd.tcpPreset = QStringLiteral("binaryHex");
  cmd.tcpEncoding = QString();
  EXPECT_EQ(layoutCommandTcpPreset(cmd), TcpPreset::binaryHex);
  EXPECT_EQ(layoutCommandTcpEncoding(cmd), std::nullopt);

  cmd.parameters = makeJsonPtr(Json{{"tcpTransportProfile", 12}});
  EXPECT_EQ(layoutCommandTcpTransportProfileJson(cmd), std::nullopt);
}

TEST(TcpProfileFromCommandTest, PresetAndFlatFields) {
  // A telnetCli command waits by its requestTimeout, not the preset's 10 s.
  LayoutCommand cli = tcpCommand(23);
  cli.tcpPreset = QStringLiteral("telnetCli");
  auto p = TcpTransportProfile::fromCommand(cli, std::nullopt);
  EXPECT_EQ(p.preset, TcpPreset::telnetCli);
  EXPECT_EQ(p.ready.timeoutMs, 5000);
  EXPECT_EQ(p.effectiveStrategy(23), CS::telnetPersistent);

  // The flat strategy wins over the preset's until the preset is applied.
  LayoutCommand hex = tcpCommand(4000);
  hex.tcpPreset = QStringLiteral("binaryHex");
  p = TcpTransportProfile::fromCommand(hex, std::nullopt);
  EXPECT_EQ(p.preset, TcpPreset::binaryHex);
  EXPECT_EQ(p.effectiveStrategy(4000), CS::tcpPersistent);
  const LayoutCommandPtr applied = applyTcpPresetToCommand(hex, TcpPreset::binaryHex);
  EXPECT_EQ(applied->tcpPreset, QStringLiteral("binaryHex"));
  EXPECT_EQ(TcpTransportProfile::fromCommand(*applied, std::nullopt).effectiveStrategy(4000), CS::tcpOneshot);

  // Flat fields land in the profile.
  LayoutCommand flat = tcpCommand(4000, CS::tcpPersistent);
  flat.requestTimeout = 1234;
  flat.appendCrlf = true;
  flat.telnetReadyPattern = QStringLiteral(">");
  flat.telnetRequireReady = true;
  flat.reauthTriggerPattern = QStringLiteral("login:");
  flat.reauthCommandId = QStringLiteral("login");
  p = TcpTransportProfile::fromCommand(flat, std::nullopt);
  EXPECT_EQ(p.preset, TcpPreset::rawTcpLine);
  EXPECT_EQ(p.connection.connectTimeoutMs, 1234);
  EXPECT_EQ(p.ready.timeoutMs, 1234);
  EXPECT_EQ(p.send.appendCrlfAuto, true);
  EXPECT_EQ(p.ready.pattern, QStringLiteral(">"));
  EXPECT_TRUE(p.ready.require);
  EXPECT_EQ(p.reauth.triggerPattern, QStringLiteral("login:"));
  EXPECT_EQ(p.reauth.commandId, QStringLiteral("login"));
}

TEST(TcpProfileFromCommandTest, ProfileJsonPrecedence) {
  struct Case {
    const char* name;
    const char* json;
    std::optional<QString> tcpEncoding;
    TcpPayloadEncoding encoding;
    std::optional<bool> crlf;
    bool require;
  } cases[] = {
      {"command encoding beats JSON", R"({"send":{"encoding":"latin1"}})", QStringLiteral("ascii"),
       TcpPayloadEncoding::ascii, true, false},
      {"JSON encoding without command encoding", R"({"send":{"encoding":"latin1"}})", {}, TcpPayloadEncoding::latin1,
       true, false},
      {"auto reads as unset: flat CR LF stays", R"({"send":{"appendCrlfAuto":"auto"}})", {}, TcpPayloadEncoding::utf8,
       true, false},
      {"JSON CR LF off", R"({"send":{"appendCrlfAuto":false}})", {}, TcpPayloadEncoding::utf8, false, false},
      {"ready without require clears the flat flag", R"({"ready":{"pattern":"#"}})", {}, TcpPayloadEncoding::utf8, true,
       false},
      {"lenient reader: trailing comma", R"({"ready":{"require":true,},})", {}, TcpPayloadEncoding::utf8, true, true},
      {"wrong type ignores the whole JSON", R"({"ready":{"timeoutMs":"300"},"send":{"encoding":"ascii"}})", {},
       TcpPayloadEncoding::utf8, true, true},
      {"not an object is ignored", R"([1,2])", {}, TcpPayloadEncoding::utf8, true, true},
      {"blank text is ignored", "   ", {}, TcpPayloadEncoding::utf8, true, true},
  };
  for (const auto& c : cases) {
    LayoutCommand cmd = tcpCommand(4000);
    cmd.appendCrlf = true;
    cmd.telnetRequireReady = true;
    cmd.tcpEncoding = c.tcpEncoding;
    cmd.tcpTransportProfile = QString::fromUtf8(c.json);
    const auto p = TcpTransportProfile::fromCommand(cmd, std::nullopt);
    EXPECT_EQ(p.send.encoding, c.encoding) << c.name;
    EXPECT_EQ(p.send.appendCrlfAuto, c.crlf) << c.name;
    EXPECT_EQ(p.ready.require, c.require) << c.name;
  }
}

TEST(TcpProfileFromCommandTest, InvalidJsonIsLoggedOnlyForBadContent) {
  DebugLog::clearRecent();
  LayoutCommand cmd = tcpCommand(4000);
  cmd.tcpTransportProfile = QStringLiteral(R"({"ready":{"timeoutMs":"300"},"response":{"waitAfterSendMs":300}})");
  EXPECT_EQ(TcpTransportProfile::fromCommand(cmd, std::nullopt).response.waitAfterSendMs, 0);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("TcpTransportProfile: invalid tcpTransportProfile JSON: ")));

  DebugLog::clearRecent();
  cmd.tcpTransportProfile = QStringLiteral("[1]");
  TcpTransportProfile::fromCommand(cmd, std::nullopt);
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("invalid tcpTransportProfile JSON")));

  // A map in parameters works like the same object stored as text.
  LayoutCommand viaParams = tcpCommand(4000);
  viaParams.parameters = makeJsonPtr(Json{{"tcpTransportProfile", Json{{"response", Json{{"waitAfterSendMs", 300}}}}}});
  EXPECT_EQ(TcpTransportProfile::fromCommand(viaParams, std::nullopt).response.waitAfterSendMs, 300);
}

TEST(TcpProfileJsonTest, BinaryHexPresetWritesTheDocumentedShape) {
  const TcpTransportProfile preset = TcpTransportProfile::forPreset(TcpPreset::binaryHex);
  EXPECT_EQ(jsonEncode(preset.toJson()),
            QStringLiteral(R"({"version":1,"preset":"binaryHex","connection":{"strategy":"tcpOneshot"},)"
                           R"("telnet":{"handshakePolicy":"refuseAll"},"send":{"appendCrlfAuto":false,"encoding":"utf8"},)"
                           R"("ready":{"require":false},"reauth":{},"response":{"waitAfterSendMs":0,"failOnConnectError":false}})"));
  EXPECT_EQ(preset.merge(TcpTransportProfile::fromJson(preset.toJson())), preset);
}

TEST(TcpProfileJsonTest, FullRoundTripAndLenientReading) {
  TcpTransportProfile p;
  p.preset = TcpPreset::custom;
  p.connection = {CS::telnetOneshot, 2500, 60000};
  p.telnet = {TelnetHandshakePolicy::optionMap, 150, {{1, 253}, {3, 251}}};
  p.send = {true, TcpPayloadEncoding::latin1, 40};
  p.ready = {QStringLiteral("#"), true, 3000, true};
  p.reauth = {QStringLiteral("login:"), QStringLiteral("relogin")};
  p.response = {200, QStringLiteral("vol=(\\d+)"), QStringLiteral("v1"), QStringLiteral("OK"), QStringLiteral("ERR"),
                true};
  EXPECT_EQ(TcpTransportProfile::fromJson(jsonDecode(jsonEncode(p.toJson()))), p);

  const Json lenient = jsonDecode(QStringLiteral(
      R"({"version":1.9,"preset":"","connection":{"strategy":"TELNETPERSISTENT","connectTimeoutMs":12.7},)"
      R"("telnet":{"handshakePolicy":"other","optionReplies":{"1":"253","x":251,"3":"y","24":252}},)"
      R"("send":{"encoding":"ebcdic"},"ready":{"pattern":""},"reauth":{"commandId":""}})"));
  const TcpTransportProfile r = TcpTransportProfile::fromJson(lenient);
  EXPECT_EQ(r.version, 1);
  EXPECT_EQ(r.preset, std::nullopt);
  EXPECT_EQ(r.connection.strategy, CS::telnetPersistent);
  EXPECT_EQ(r.connection.connectTimeoutMs, 12);
  EXPECT_EQ(r.telnet.handshakePolicy, TelnetHandshakePolicy::refuseAll);
  EXPECT_EQ(r.telnet.optionReplies, (std::map<int, int>{{1, 253}, {24, 252}}));
  EXPECT_EQ(r.send.encoding, TcpPayloadEncoding::utf8);
  EXPECT_EQ(r.reauth.commandId, QString());  // kept as an empty text
  // Empty texts are not written back.
  EXPECT_FALSE(r.toJson()["ready"].contains("pattern"));
  EXPECT_FALSE(r.toJson()["reauth"].contains("commandId"));

  EXPECT_EQ(TcpTransportProfile::fromJson(Json{{"connection", Json{{"strategy", "httpOneshot"}}}}).connection.strategy,
            std::nullopt);
  EXPECT_TRUE(TcpTransportProfile::fromJson(Json{{"telnet", Json{{"optionReplies", 5}}}}).telnet.optionReplies.empty());
  EXPECT_THROW(TcpTransportProfile::fromJson(Json{{"send", "x"}}), TcpProfileFormatError);
  EXPECT_THROW(TcpTransportProfile::fromJson(Json{{"reauth", Json{{"triggerPattern", 3}}}}), TcpProfileFormatError);
}

TEST(TcpProfileMergeTest, NullKeepsBaseAndAlwaysFieldsComeFromOverlay) {
  TcpTransportProfile base = TcpTransportProfile::forPreset(TcpPreset::telnetCli);
  base.telnet.optionReplies = {{1, 253}};
  base.ready.require = true;
  base.response.failOnConnectError = true;
  base.reauth.commandId = QStringLiteral("login");
  TcpTransportProfile overlay;  // all nullable fields unset
  overlay.send.encoding = TcpPayloadEncoding::ascii;
  const TcpTransportProfile m = base.merge(overlay);
  EXPECT_EQ(m.connection.strategy, CS::telnetPersistent);
  EXPECT_EQ(m.ready.timeoutMs, 10000);
  EXPECT_EQ(m.preset, TcpPreset::telnetCli);
  EXPECT_EQ(m.reauth.commandId, QStringLiteral("login"));
  EXPECT_EQ(m.telnet.optionReplies, (std::map<int, int>{{1, 253}}));
  EXPECT_EQ(m.send.encoding, TcpPayloadEncoding::ascii);
  EXPECT_FALSE(m.ready.require);
  EXPECT_FALSE(m.response.failOnConnectError);
}

TEST(TcpPayloadTest, MaybeAppendCrlf) {
  struct Case {
    QByteArray in, out;
  } cases[] = {{"A", "A\r\n"}, {"A\n", "A\r\n"}, {"A\r\n", "A\r\n"}, {"", ""}, {"\n", "\r\n"}, {"A\r", "A\r\r\n"}};
  for (const auto& c : cases) EXPECT_EQ(maybeAppendCrlf(c.in), c.out) << c.in.toHex().toStdString();
}

TEST(TcpPayloadTest, EncodingsOfOneAccentedLetter) {
  const QString e = QString(QChar(0xE9));
  EXPECT_EQ(encodePayload(e, TcpPayloadEncoding::utf8), QByteArray("\xC3\xA9"));
  EXPECT_EQ(encodePayload(e, TcpPayloadEncoding::latin1), QByteArray("\xE9"));
  DebugLog::clearRecent();
  EXPECT_EQ(encodePayload(QStringLiteral("a") + e, TcpPayloadEncoding::ascii), QByteArray("a"));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("encodePayload(ascii): stripped non-ASCII code unit 233")));
  EXPECT_THROW(encodePayload(QString(QChar(0x20AC)), TcpPayloadEncoding::latin1), CommandArgumentError);
}

TEST(TcpPayloadTest, PreparePayload) {
  struct Case {
    const char* name;
    std::optional<qint64> port;
    PayloadFormat format;
    QString payload;
    std::optional<QString> payloadString;
    std::optional<bool> crlf;
    QByteArray expected;
  } cases[] = {
      {"string over telnet gets CR LF", 23, PayloadFormat::string, {}, QStringLiteral("status"), {}, "status\r\n"},
      {"string over raw TCP stays", 4000, PayloadFormat::string, {}, QStringLiteral("status"), {}, "status"},
      {"string without payloadString uses the hex", 4000, PayloadFormat::string, QStringLiteral("41 42"), {}, {}, "AB"},
      {"hex cleaned, odd digit dropped", 23, PayloadFormat::hex, QStringLiteral("0x41 0X42 4"), {}, {}, "AB"},
      {"hex with CR LF on", 4000, PayloadFormat::hex, QStringLiteral("4142"), {}, true, "AB\r\n"},
  };
  for (const auto& c : cases) {
    LayoutCommand cmd = tcpCommand(c.port);
    cmd.payloadFormat = c.format;
    cmd.payload = c.payload;
    cmd.payloadString = c.payloadString;
    cmd.appendCrlf = c.crlf;
    const auto p = TcpTransportProfile::fromCommand(cmd, std::nullopt);
    EXPECT_EQ(p.preparePayload(cmd, c.port), c.expected) << c.name;
  }
  LayoutCommand bad = tcpCommand(4000);
  bad.payloadFormat = PayloadFormat::hex;
  bad.payload = QStringLiteral("4G");
  EXPECT_ANY_THROW(TcpTransportProfile::fromCommand(bad, std::nullopt).preparePayload(bad, 4000));
}

TEST(TcpProfileTest, ReplyTimeoutIsClamped) {
  struct Case {
    std::optional<qint64> readyTimeout;
    qint64 requestTimeout;
    qint64 expected;
  } cases[] = {{100, 5000, 500}, {60000, 5000, 10000}, {{}, 3000, 3000}, {{}, 20000, 10000}, {{}, 0, 500}};
  for (const auto& c : cases) {
    TcpTransportProfile p;
    p.ready.timeoutMs = c.readyTimeout;
    LayoutCommand cmd = tcpCommand(4000);
    cmd.requestTimeout = c.requestTimeout;
    EXPECT_EQ(p.replyTimeout(cmd).count(), c.expected);
  }
}

TEST(TcpProfileTest, ApplyPresetToCommand) {
  LayoutCommand cmd = tcpCommand(std::nullopt, CS::tcpOneshot);
  cmd.appendCrlf = false;
  const auto cli = applyPresetToCommand(cmd, TcpPreset::telnetCli);
  EXPECT_EQ(cli->connectionStrategy, CS::telnetPersistent);
  EXPECT_EQ(cli->appendCrlf, false);  // the preset's is automatic
  EXPECT_EQ(cli->port, 23);
  EXPECT_EQ(cli->tcpPreset, std::nullopt);
  const auto custom = applyPresetToCommand(cmd, TcpPreset::custom);
  EXPECT_EQ(custom->connectionStrategy, CS::tcpOneshot);
  EXPECT_EQ(custom->port, std::nullopt);
  const auto line = applyTcpPresetToCommand(tcpCommand(4000), TcpPreset::rawTcpLine);
  EXPECT_EQ(line->connectionStrategy, CS::tcpPersistent);
  EXPECT_EQ(line->appendCrlf, true);
  EXPECT_EQ(line->port, 4000);
  EXPECT_EQ(line->tcpPreset, QStringLiteral("rawTcpLine"));
}

TEST(TcpProfileTest, SummaryChipText) {
  const QString sep = QStringLiteral(" \u00B7 ");
  TcpTransportProfile cli = TcpTransportProfile::forPreset(TcpPreset::telnetCli);
  EXPECT_EQ(summaryChipText(cli), QStringList({"Telnet CLI", "persistent telnet", "CRLF auto", "utf8"}).join(sep));
  cli.ready.pattern = QStringLiteral("   ");
  EXPECT_EQ(summaryChipText(cli).split(sep).size(), 4);
  cli.ready.pattern = QStringLiteral("#");
  cli.ready.require = true;
  EXPECT_EQ(summaryChipText(cli).split(sep).last(), QStringLiteral("prompt: required"));
  TcpTransportProfile none;
  none.send.appendCrlfAuto = true;
  none.send.encoding = TcpPayloadEncoding::ascii;
  EXPECT_EQ(summaryChipText(none), QStringList({"Custom", "default", "CRLF on", "ascii"}).join(sep));
}

TEST(TcpCaptureTest, ApplyTcpCapture) {
  struct Case {
    const char* name;
    QString text;
    std::optional<QString> pattern;
    std::optional<QString> expected;
  } cases[] = {
      {"group 1, case ignored", QStringLiteral("VOL=42\r\n"), QStringLiteral("vol=(\\d+)"), QStringLiteral("42")},
      {"whole match without group", QStringLiteral("System Ready"), QStringLiteral("ready"), QStringLiteral("Ready")},
      {"dot matches line ends", QStringLiteral("a\nb"), QStringLiteral("a.b"), QStringLiteral("a\nb")},
      {"optional group not taken", QStringLiteral("xy"), QStringLiteral("x(z)?y"), QStringLiteral("xy")},
      {"no pattern trims", QStringLiteral("  OK\r\n"), {}, QStringLiteral("OK")},
      {"blank pattern trims", QStringLiteral(" OK "), QStringLiteral("  "), QStringLiteral("OK")},
      {"no match", QStringLiteral("ERR"), QStringLiteral("ok"), {}},
      {"empty text", QString(), {}, {}},
      {"invalid pattern found as text", QStringLiteral(" a(b "), QStringLiteral("("), QStringLiteral("a(b")},
      {"invalid pattern not found", QStringLiteral("ab"), QStringLiteral("("), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(applyTcpCapture(c.text, c.pattern), c.expected) << c.name;
}

TEST(TcpSendResultTest, BuildSuccessMessage) {
  const QString longReply(250, QLatin1Char('x'));
  struct Case {
    const char* name;
    TcpSendResult result;
    QString expected;
  } cases[] = {
      {"failed without text", {5, {}, false, QStringLiteral("TCP command sent"), {}}, QStringLiteral("TCP command failed")},
      {"failed with text", {5, {}, false, QStringLiteral("x"), QStringLiteral("boom")}, QStringLiteral("boom")},
      {"bytes sent", {12, {}, true, QStringLiteral("TCP command sent (persistent)"), {}},
       QStringLiteral("TCP command sent (persistent): 12 bytes sent")},
      {"empty excerpt", {3, QString(), true, QStringLiteral("L"), {}}, QStringLiteral("L: 3 bytes sent")},
      {"short excerpt", {3, QStringLiteral("OK"), true, QStringLiteral("L"), {}},
       QStringLiteral("TCP response (2 chars): OK")},
      {"long excerpt cut at 200", {3, longReply, true, QStringLiteral("L"), {}},
       QStringLiteral("TCP response (250 chars): ") + longReply.left(200) + QStringLiteral("...")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result.buildSuccessMessage(), c.expected) << c.name;
}

TEST(TcpSendResultTest, FallbackStatuses) {
  EXPECT_TRUE(tcpFallbackCountsAsSent({111, 111, 111, 111}));
  EXPECT_TRUE(tcpFallbackCountsAsSent({444, 444, 444, 444}));
  EXPECT_TRUE(tcpFallbackCountsAsSent({999, 999, 999, 999}));
  EXPECT_TRUE(tcpFallbackCountsAsSent({79, 75}));
  EXPECT_TRUE(tcpFallbackCountsAsSent({333, 333, 333}));  // three bytes of data, not a status
  EXPECT_FALSE(tcpFallbackCountsAsSent({333, 333, 333, 333}));
  EXPECT_FALSE(tcpFallbackCountsAsSent({888, 888, 888, 888}));
}

}  // namespace
}  // namespace tcp_transport_profile_test
}  // namespace brelo::kx7
