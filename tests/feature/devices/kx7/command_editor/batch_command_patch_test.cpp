#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/commands/batch_command_patch.h"

namespace brelo::kx7 {
namespace batch_command_patch_test {

namespace {

LayoutCommandPtr tcpCommand(const QString& id = QStringLiteral("c1")) {
  return LayoutCommand::custom({.id = id, .name = QStringLiteral("Power"), .protocol = Protocol::tcp,
                                .payload = QStringLiteral("PWR"), .target = QStringLiteral("192.0.2.5"), .port = 23});
}

TEST(BatchCommandPatch, FreshPatchHasNoChange) {
  const BatchCommandPatch p;
  EXPECT_FALSE(p.hasAnyChange());
  EXPECT_TRUE(p.summarizeLabels().isEmpty());
  EXPECT_TRUE(isBatchNoChangeText(std::nullopt));
  EXPECT_TRUE(isBatchNoChangeText(QStringLiteral("  -- no change -- ")));
  EXPECT_FALSE(isBatchNoChangeText(QString()));
}

struct MergeCase {
  const char* existing;
  const char* typed;
  const char* expected;
};

class MergeTarget : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTarget, KeepsEachCommandsPath) {
  const MergeCase& c = GetParam();
  EXPECT_EQ(mergeHttpBatchTargetPreserveResourcePath(QString::fromUtf8(c.existing), QString::fromUtf8(c.typed)),
            QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeTarget,
    ::testing::Values(MergeCase{"http://192.0.2.5:8060/keypress/Home", "192.0.2.9", "http://192.0.2.9:8060/keypress/Home"},
                      MergeCase{"http://192.0.2.5:8060/keypress/Home", "192.0.2.9:9000",
                                "http://192.0.2.9:9000/keypress/Home"},
                      MergeCase{"http://192.0.2.5:8060/keypress/Home", "192.0.2.9/", "http://192.0.2.9:8060/keypress/Home"},
                      MergeCase{"http://192.0.2.5:8060/keypress/Home", "192.0.2.9/other", "192.0.2.9/other"},
                      MergeCase{"http://192.0.2.5:8060/keypress/Home", "192.0.2.9?x=1", "192.0.2.9?x=1"},
                      MergeCase{"https://192.0.2.5/api/run", "192.0.2.9", "https://192.0.2.9/api/run"},
                      MergeCase{"http://192.0.2.5/x", "192.0.2.9", "http://192.0.2.9/x"},
                      MergeCase{"http://192.0.2.5:8080/x", "https://192.0.2.9", "https://192.0.2.9:8080/x"},
                      MergeCase{"192.0.2.5", "192.0.2.9", "192.0.2.9"}));

TEST(BatchCommandPatch, RawInputPort) {
  for (const char* yes : {"host:8080", "http://host:8080/path", "[fe80::1]:8080"})
    EXPECT_TRUE(rawHttpInputSpecifiesPort(QString::fromUtf8(yes))) << yes;
  for (const char* no : {"host", "[fe80::1]", "[fe80::1]:", "", "http://host/a:80"})
    EXPECT_FALSE(rawHttpInputSpecifiesPort(QString::fromUtf8(no))) << no;
}

TEST(BatchCommandPatch, ProtocolChangeFixesMethodAndRemoteKeys) {
  auto http = LayoutCommand::custom({.id = "h", .name = "H", .protocol = Protocol::http, .payload = "",
                                     .parameters = makeJsonPtr(jsonDecode(QStringLiteral(
                                         R"({"remoteKey":"up","scope":"one","memberId":3,"hubId":9})"))),
                                     .httpMethod = HttpMethod::post});
  BatchCommandPatch toTcp;
  toTcp.changeProtocol = true;
  toTcp.protocol = Protocol::tcp;
  const auto tcp = applyBatchPatch(*http, toTcp);
  EXPECT_EQ(tcp->protocol, Protocol::tcp);
  EXPECT_FALSE(tcp->httpMethod);
  EXPECT_EQ(tcp->parameters, nullptr);
  EXPECT_EQ(http->protocol, Protocol::http);  // the source is untouched

  BatchCommandPatch toHttp;
  toHttp.changeProtocol = true;
  toHttp.protocol = Protocol::http;
  EXPECT_EQ(applyBatchPatch(*tcpCommand(), toHttp)->httpMethod, HttpMethod::get);
  toHttp.changeHttpMethod = true;
  toHttp.httpMethod = HttpMethod::put;
  EXPECT_EQ(applyBatchPatch(*tcpCommand(), toHttp)->httpMethod, HttpMethod::put);
}

TEST(BatchCommandPatch, PayloadsAndClears) {
  BatchCommandPatch hex;
  hex.changePayloadFormat = true;
  hex.payloadFormat = PayloadFormat::hex;
  hex.changePayload = true;
  hex.payload = QStringLiteral(" 01 0a ff");
  const auto h = applyBatchPatch(*tcpCommand(), hex);
  EXPECT_EQ(h->payload, QStringLiteral("010AFF"));
  EXPECT_EQ(h->payloadString, QString(QChar(1)) + QChar(0x0A) + QChar(0xFF));

  BatchCommandPatch str;
  str.changePayload = true;
  str.payload = QStringLiteral("ON\\r\\n");
  const auto s = applyBatchPatch(*tcpCommand(), str);
  EXPECT_EQ(s->payloadString, QStringLiteral("ON\r\n"));
  EXPECT_EQ(s->payload, QStringLiteral("4F 4E 0D 0A"));

  BatchCommandPatch advanced;
  advanced.changePayload = true;
  advanced.payload = QStringLiteral("ignored");
  advanced.advancedHttpMode = true;
  EXPECT_EQ(applyBatchPatch(*tcpCommand(), advanced)->payload, QString());

  BatchCommandPatch clears;
  clears.changePort = true;
  clears.clearPort = true;
  clears.changeTarget = true;
  clears.target = QString();
  const auto c = applyBatchPatch(*tcpCommand(), clears);
  EXPECT_FALSE(c->port);
  EXPECT_FALSE(c->target);
  EXPECT_EQ(clears.summarizeLabels(), (QStringList{"Target", "Port (clear)"}));
}

TEST(BatchCommandPatch, PresetKeepsThePatchedPort) {
  BatchCommandPatch p;
  p.changePort = true;
  p.port = 4001;
  p.changeConnectionStrategy = true;
  p.connectionStrategy = ConnectionStrategy::tcpOneshot;
  p.changeTcpPreset = true;
  p.tcpPreset = TcpPreset::rawTcpLine;
  const auto c = applyBatchPatch(*tcpCommand(), p);
  EXPECT_EQ(c->port, 4001);
  EXPECT_EQ(c->connectionStrategy, ConnectionStrategy::tcpPersistent);
  EXPECT_EQ(c->appendCrlf, true);
  EXPECT_EQ(c->tcpPreset, QStringLiteral("rawTcpLine"));

  BatchCommandPatch telnet;
  telnet.changePort = true;
  telnet.clearPort = true;
  telnet.changeTcpPreset = true;
  telnet.tcpPreset = TcpPreset::telnetCli;
  EXPECT_EQ(applyBatchPatch(*tcpCommand(), telnet)->port, 23);
  EXPECT_EQ(telnet.summarizeLabels(), (QStringList{"Port (clear)", "TCP preset (telnetCli)"}));
}

TEST(BatchCommandPatch, RemoteParametersOnlyOnRemoteCommands) {
  BatchCommandPatch p;
  p.changeRemote = true;
  p.remoteParameters = makeJsonPtr(jsonDecode(QStringLiteral(R"({"remoteKey":"mute","scope":"all","hubId":4})")));
  auto remote = LayoutCommand::custom({.id = "r", .name = "R", .protocol = Protocol::remote, .payload = "x",
                                       .parameters = makeJsonPtr(jsonDecode(
                                           QStringLiteral(R"({"memberId":7,"extra":true,"remoteKey":"up"})")))});
  EXPECT_EQ(jsonEncode(*applyBatchPatch(*remote, p)->parameters),
            QStringLiteral(R"({"extra":true,"remoteKey":"mute","scope":"all","hubId":4})"));
  EXPECT_EQ(applyBatchPatch(*tcpCommand(), p)->parameters, nullptr);
}

}  // namespace
}  // namespace batch_command_patch_test
}  // namespace brelo::kx7
