#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "records_test_util.h"

namespace brelo::kx7 {
namespace command_test {

namespace {

using test::J;
using test::compact;

// The writer's fixed part for a command with every optional field at its
// default, given the derived strategy.
std::string cmdGolden(const std::string& head, const std::string& tail) { return "{" + head + tail + "}"; }

struct CommandCase {
  const char* name;
  const char* input;
  std::string output;
};

class CommandRoundTrip : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandRoundTrip, ReadsAndWritesGolden) {
  EXPECT_EQ(compact(LayoutCommand::fromJson(J(GetParam().input))->toJson()), GetParam().output);
}

const char* kCmdDefaultsTail =
    R"("followRedirects":true,"maxRedirects":5,"responseType":"json","requestTimeout":5000,"folderId":null)";

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandRoundTrip,
    ::testing::Values(
        CommandCase{"MinimalTcpDerivesTelnet", R"({"id":"c","name":"n","type":"Device","protocol":"tcp"})",
                    cmdGolden(R"("id":"c","name":"n","type":"custom","protocol":"tcp","target":null,"port":null,)"
                              R"("payload":"","payloadString":null,"payloadFormat":"string","parameters":null,)"
                              R"("httpMethod":null,"httpHeaders":null,"httpCookies":null,"httpAdvancedRequest":null,)"
                              R"("connectionStrategy":"telnetPersistent","reauthCommandId":null,)"
                              R"("reauthTriggerPattern":null,"telnetReadyPattern":null,)",
                              kCmdDefaultsTail)},
        CommandCase{"PortDerivesRawTcp", R"({"id":"c","name":"n","type":"device","protocol":"HTTP","port":4999})",
                    cmdGolden(R"("id":"c","name":"n","type":"device","protocol":"tcp","target":null,"port":4999,)"
                              R"("payload":"","payloadString":null,"payloadFormat":"string","parameters":null,)"
                              R"("httpMethod":null,"httpHeaders":null,"httpCookies":null,"httpAdvancedRequest":null,)"
                              R"("connectionStrategy":"tcpPersistent","reauthCommandId":null,)"
                              R"("reauthTriggerPattern":null,"telnetReadyPattern":null,)",
                              kCmdDefaultsTail)},
        CommandCase{"UdpNoStrategyLegacyHttpName",
                    R"({"id":"c","name":"n","type":"custom","protocol":"udp","connectionStrategy":"httpWithCookies",)"
                    R"("httpMethod":"PoSt","httpHeaders":{"A":1,"B":null,"C":"x"},"parameters":[1],)"
                    R"("udpFrame":"  MvTp ","appendCrlf":false,"telnetRequireReady":true,"tcpPreset":"",)"
                    R"("tcpEncoding":"","tcpTransportProfile":"","layoutKitId":"","layoutKitFingerprint":"fp"})",
                    cmdGolden(R"("id":"c","name":"n","type":"custom","protocol":"udp","target":null,"port":null,)"
                              R"("payload":"","payloadString":null,"payloadFormat":"string","parameters":null,)"
                              R"("httpMethod":"post","httpHeaders":{"A":"1","B":"null","C":"x"},"httpCookies":null,)"
                              R"("httpAdvancedRequest":null,"connectionStrategy":"httpManaged","reauthCommandId":null,)"
                              R"("reauthTriggerPattern":null,"telnetReadyPattern":null,"appendCrlf":false,)"
                              R"("udpFrame":"mvtp","telnetRequireReady":true,)",
                              R"("followRedirects":true,"maxRedirects":5,"responseType":"json","requestTimeout":5000,)"
                              R"("folderId":null,"tcpPreset":"","tcpEncoding":"","layoutKitFingerprint":"fp")")},
        CommandCase{"UnknownStrategyGivesNone",
                    R"({"id":"c","name":"n","type":"custom","protocol":"udp","connectionStrategy":"fast","udpFrame":"None",)"
                    R"("payload":"0x480x69","payloadFormat":"hex","folderId":"f","maxRedirects":0})",
                    cmdGolden(R"("id":"c","name":"n","type":"custom","protocol":"udp","target":null,"port":null,)"
                              R"("payload":"0x480x69","payloadString":"Hi","payloadFormat":"hex","parameters":null,)"
                              R"("httpMethod":null,"httpHeaders":null,"httpCookies":null,"httpAdvancedRequest":null,)"
                              R"("connectionStrategy":null,"reauthCommandId":null,)"
                              R"("reauthTriggerPattern":null,"telnetReadyPattern":null,)",
                              R"("followRedirects":true,"maxRedirects":0,"responseType":"json","requestTimeout":5000,"folderId":"f")")},
        CommandCase{"HexThatDoesNotConvertKeepsText",
                    R"({"id":"c","name":"n","type":"custom","protocol":"remote","payload":"zz","payloadString":"keep",)"
                    R"("payloadFormat":"hex","parameters":{"remoteKey":"UP","n":1.0}})",
                    cmdGolden(R"("id":"c","name":"n","type":"custom","protocol":"remote","target":null,"port":null,)"
                              R"("payload":"zz","payloadString":"keep","payloadFormat":"hex",)"
                              R"("parameters":{"remoteKey":"UP","n":1.0},)"
                              R"("httpMethod":null,"httpHeaders":null,"httpCookies":null,"httpAdvancedRequest":null,)"
                              R"("connectionStrategy":null,"reauthCommandId":null,)"
                              R"("reauthTriggerPattern":null,"telnetReadyPattern":null,)",
                              kCmdDefaultsTail)},
        CommandCase{"PayloadStringRebuildsHex",
                    R"({"id":"c","name":"n","type":"custom","protocol":"http","payload":"FF","payloadString":"hi"})",
                    cmdGolden(R"("id":"c","name":"n","type":"custom","protocol":"http","target":null,"port":null,)"
                              R"("payload":"68 69","payloadString":"hi","payloadFormat":"string","parameters":null,)"
                              R"("httpMethod":null,"httpHeaders":null,"httpCookies":null,"httpAdvancedRequest":null,)"
                              R"("connectionStrategy":"httpManaged","reauthCommandId":null,)"
                              R"("reauthTriggerPattern":null,"telnetReadyPattern":null,)",
                              kCmdDefaultsTail)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutCommand, LegacyTextPayloadIsConvertedAndLoggedWithoutItsText) {
  DebugLog::clearRecent();
  const auto c = LayoutCommand::fromJson(
      J(R"({"id":"c","name":"n","type":"custom","protocol":"tcp","payload":"PWR ON\\r"})"));
  EXPECT_EQ(c->payloadString.value(), QStringLiteral("PWR ON\r"));
  EXPECT_EQ(c->payload, QStringLiteral("50 57 52 20 4F 4E 0D"));
  const QStringList lines = DebugLog::recent();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines.first(), QStringLiteral("  Converted legacy string format (length: 7)"));
  EXPECT_FALSE(lines.first().contains(QStringLiteral("PWR")));
}

TEST(LayoutCommand, HexLookingTextPayloadsAreKept) {
  for (const char* payload : {"0A 0B", "add"}) {
    Json m = J(R"({"id":"c","name":"n","type":"custom","protocol":"tcp"})");
    m["payload"] = payload;
    EXPECT_EQ(LayoutCommand::fromJson(m)->payload, QString::fromLatin1(payload));
  }
}

TEST(LayoutCommand, RejectsWrongKinds) {
  const char* base = R"({"id":"c","name":"n","type":"custom","protocol":"tcp"})";
  const std::pair<const char*, Json> bad[] = {
      {"id", Json(nullptr)},        {"name", Json(1)},          {"type", Json(true)},
      {"protocol", Json(nullptr)},  {"port", Json(23.5)},       {"port", Json("23")},
      {"maxRedirects", Json(1.5)},  {"requestTimeout", Json("5")}, {"payloadFormat", Json(1)},
      {"httpMethod", Json(1)},      {"connectionStrategy", Json::array()}, {"payload", Json(5)},
      {"payloadString", Json::object()}, {"target", Json(1)},  {"folderId", Json(false)},
      {"appendCrlf", Json("true")}, {"followRedirects", Json(1)}, {"responseType", Json(2)},
  };
  for (const auto& [key, value] : bad) {
    Json m = J(base);
    m[key] = value;
    EXPECT_THROW(LayoutCommand::fromJson(m), LayoutFormatError) << key << " " << value.dump();
  }
  // Wrong kinds that are tolerated.
  Json m = J(base);
  m["parameters"] = 5;
  m["httpHeaders"] = "x";
  m["udpFrame"] = 7;
  const auto c = LayoutCommand::fromJson(m);
  EXPECT_EQ(c->parameters, nullptr);
  EXPECT_EQ(c->httpHeaders, nullptr);
  EXPECT_EQ(c->udpFrame.value(), QStringLiteral("7"));
}

// A port is read as wherever it enters: written with a fraction of zero it
// is that number, so a command taken in with 80.0 is not lost on reading.
TEST(LayoutCommand, APortWrittenAsAWholeRealReadsAsItsNumber) {
  Json m = J(R"({"id":"c","name":"n","type":"custom","protocol":"tcp"})");
  m["port"] = 4999.0;
  const auto c = LayoutCommand::fromJson(m);
  EXPECT_EQ(c->port, 4999);
  EXPECT_EQ(c->toJson()["port"].dump(), "4999");
  for (const Json& bad : {Json(80.5), Json::array(), Json::object(), Json(1e308)}) {
    m["port"] = bad;
    EXPECT_THROW(LayoutCommand::fromJson(m), LayoutFormatError) << bad.dump();
  }
}

TEST(LayoutCommand, PayloadConversions) {
  EXPECT_EQ(LayoutCommand::hexStringToBytes(QStringLiteral("0A0")), (std::vector<quint8>{10}));
  EXPECT_EQ(LayoutCommand::hexStringToBytes(QStringLiteral("0x0a 0X0B")), (std::vector<quint8>{10, 11}));
  EXPECT_TRUE(LayoutCommand::hexStringToBytes(QString()).empty());
  EXPECT_THROW(LayoutCommand::hexStringToBytes(QStringLiteral("0G")), LayoutFormatError);
  EXPECT_THROW(LayoutCommand::hexStringToBytes(QStringLiteral("0A\t0B")), LayoutFormatError);
  EXPECT_EQ(LayoutCommand::stringToHex(QString(QChar(0xE9))), QStringLiteral("C3 A9"));
  EXPECT_EQ(LayoutCommand::stringToHex(QString()), QString());
  EXPECT_EQ(LayoutCommand::hexToString(QStringLiteral("C3 A9")), QString(QChar(0xC3)) + QChar(0xA9));

  EXPECT_EQ(LayoutCommand::parseEscapeSequences(QStringLiteral("a\\r\\nb\\tc\\\\d")), QStringLiteral("a\r\nb\tc\\d"));
  // An escaped backslash is not the start of the next escape.
  EXPECT_EQ(LayoutCommand::parseEscapeSequences(QStringLiteral("\\\\n")), QStringLiteral("\\n"));
  EXPECT_EQ(LayoutCommand::parseEscapeSequences(QStringLiteral("\\\\\\r")), QStringLiteral("\\\r"));
  EXPECT_EQ(LayoutCommand::parseEscapeSequences(QStringLiteral("a\\x\\")), QStringLiteral("a\\x\\"));

  EXPECT_EQ(LayoutCommand::toDisplayString(QStringLiteral("a\\b")), QStringLiteral("a\\\\b"));
  EXPECT_EQ(LayoutCommand::toDisplayString(QStringLiteral("\r\n")), QStringLiteral("\\r\\n"));
  // A stored backslash before "n" is shown doubled, so it does not come back as a line feed.
  EXPECT_EQ(LayoutCommand::toDisplayString(QStringLiteral("x\\ny")), QStringLiteral("x\\\\ny"));
  for (const QString& stored : {QStringLiteral("x\\ny"), QStringLiteral("\\\r\n"), QStringLiteral("a\\\\b\t"),
                                QStringLiteral("\\"), QStringLiteral("\r\n\\r")}) {
    EXPECT_EQ(LayoutCommand::parseEscapeSequences(LayoutCommand::toDisplayString(stored)), stored) << stored.toStdString();
  }
  EXPECT_EQ(LayoutCommand::toDisplayString(QStringLiteral("\t\r")), QStringLiteral("\\t\\r"));
}

TEST(LayoutCommand, HasExecutionTarget) {
  auto c = LayoutCommand::fromJson(J(R"({"id":"c","name":"n","type":"custom","protocol":"remote"})"));
  EXPECT_TRUE(c->hasExecutionTarget(QString()));
  c->protocol = Protocol::tcp;
  EXPECT_FALSE(c->hasExecutionTarget(QString()));
  EXPECT_TRUE(c->hasExecutionTarget(QStringLiteral("10.0.0.1")));
  c->target = QString();
  EXPECT_FALSE(c->hasExecutionTarget(QStringLiteral("10.0.0.1")));
}

}  // namespace
}  // namespace command_test
}  // namespace brelo::kx7
