#include <gtest/gtest.h>

#include "feature/devices/kx7/models/command.h"
#include "records_test_util.h"

namespace brelo::kx7 {
namespace command_factories_test {

namespace {

using test::J;
using test::compact;

LayoutCommandPtr factoryBase() {
  return LayoutCommand::fromJson(J(R"({"id":"c","name":"n","type":"custom","protocol":"http","target":"10.0.0.9",)"
                                   R"("port":80,"httpMethod":"get","httpHeaders":{"A":"1"},"parameters":{"k":1},)"
                                   R"("connectionStrategy":"httpOneshot","appendCrlf":true})"));
}

TEST(CommandFactories, CustomConvertsThePayload) {
  auto s = LayoutCommand::custom({.id = "a", .name = "A", .protocol = Protocol::tcp, .payload = "A\\r\\n",
                                  .payloadFormat = PayloadFormat::string});
  EXPECT_EQ(s->payload, QStringLiteral("41 0D 0A"));
  EXPECT_EQ(s->payloadString.value(), QStringLiteral("A\r\n"));
  EXPECT_EQ(s->type, CommandType::custom);
  EXPECT_FALSE(s->connectionStrategy.has_value());

  auto h = LayoutCommand::custom({.id = "a", .name = "A", .payload = "0a 0b", .payloadFormat = PayloadFormat::hex});
  EXPECT_EQ(h->payload, QStringLiteral("0A0B"));
  EXPECT_EQ(h->payloadString.value(), QString(QChar(0x0A)) + QChar(0x0B));

  auto z = LayoutCommand::custom({.id = "a", .name = "A", .payload = "zz", .payloadFormat = PayloadFormat::hex});
  EXPECT_EQ(z->payload, QStringLiteral("ZZ"));
  EXPECT_FALSE(z->payloadString.has_value());
  auto zs = LayoutCommand::custom(
      {.id = "a", .name = "A", .payload = "zz", .payloadFormat = PayloadFormat::hex, .payloadString = "given"});
  EXPECT_EQ(zs->payloadString.value(), QStringLiteral("given"));

  // The hex form of a string command is the bytes of its payload string, so
  // escapes are resolved once: a typed doubled backslash and "r" stay text.
  auto once = LayoutCommand::custom({.id = "a", .name = "A", .payload = "\\r", .payloadFormat = PayloadFormat::string,
                                     .payloadString = "\\r"});
  EXPECT_EQ(once->payload, QStringLiteral("5C 72"));
  auto typed = LayoutCommand::custom({.id = "a", .name = "A", .payload = "\\\\r", .payloadFormat = PayloadFormat::string});
  EXPECT_EQ(typed->payloadString.value(), QStringLiteral("\\r"));
  EXPECT_EQ(typed->payload, QStringLiteral("5C 72"));
}

TEST(CommandFactories, DeviceCommandKeepsItsText) {
  auto d = LayoutCommand::device(QStringLiteral("PWR ON"), QStringLiteral("tcp_PWR"), QStringLiteral("PWR"));
  EXPECT_EQ(compact(d->toJson()),
            R"({"id":"tcp_PWR","name":"PWR","type":"device","protocol":"tcp","target":null,"port":null,)"
            R"("payload":"PWR ON","payloadString":null,"payloadFormat":"string","parameters":null,"httpMethod":null,)"
            R"("httpHeaders":null,"httpCookies":null,"httpAdvancedRequest":null,"connectionStrategy":null,)"
            R"("reauthCommandId":null,"reauthTriggerPattern":null,"telnetReadyPattern":null,"followRedirects":true,)"
            R"("maxRedirects":5,"responseType":"json","requestTimeout":5000,"folderId":null})");
}

TEST(CommandFactories, CopyWithNeverClearsAndSharesMaps) {
  auto base = factoryBase();
  auto copy = base->copyWith({.name = "m", .target = std::nullopt});
  EXPECT_EQ(copy->target.value(), QStringLiteral("10.0.0.9"));
  EXPECT_EQ(copy->name, QStringLiteral("m"));
  EXPECT_EQ(copy->httpHeaders.get(), base->httpHeaders.get());
  EXPECT_EQ(copy->parameters.get(), base->parameters.get());
}

TEST(CommandFactories, ApplyOverridesEmptyGivesTheBaseItself) {
  auto base = factoryBase();
  EXPECT_EQ(LayoutCommand::applyOverrides(base, JsonPtr()).get(), base.get());
  EXPECT_EQ(LayoutCommand::applyOverrides(base, Json::object()).get(), base.get());
}

struct OverrideCase {
  const char* overrides;
  const char* expectKey;    // key of the result's JSON to compare
  const char* expectValue;  // its compact JSON
};

class CommandOverrideCases : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(CommandOverrideCases, AppliesByKindOfKey) {
  auto base = factoryBase();
  const Json before = base->toJson();
  auto result = LayoutCommand::applyOverrides(base, J(GetParam().overrides));
  EXPECT_EQ(compact(result->toJson()[GetParam().expectKey]), GetParam().expectValue) << GetParam().overrides;
  EXPECT_EQ(base->toJson(), before);  // the base is never changed
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandOverrideCases,
    ::testing::Values(OverrideCase{R"({"target":null})", "target", R"("10.0.0.9")"},
                      OverrideCase{R"({"target":5})", "target", R"("5")"},
                      OverrideCase{R"({"appendCrlf":null})", "appendCrlf", "false"},
                      OverrideCase{R"({"appendCrlf":"true"})", "appendCrlf", "false"},
                      OverrideCase{R"({"port":"8080"})", "port", "8080"},
                      OverrideCase{R"({"port":"0x10"})", "port", "16"},
                      OverrideCase{R"({"port":81.9})", "port", "81"},
                      OverrideCase{R"({"port":"x"})", "port", "80"},
                      OverrideCase{R"({"httpMethod":"PUT"})", "httpMethod", R"("put")"},
                      OverrideCase{R"({"httpMethod":"TRACE"})", "httpMethod", R"("get")"},
                      OverrideCase{R"({"connectionStrategy":"httpPersistent"})", "connectionStrategy",
                                   R"("httpOneshot")"},
                      OverrideCase{R"({"connectionStrategy":"TCPONESHOT"})", "connectionStrategy",
                                   R"("tcpOneshot")"},
                      OverrideCase{R"({"parameters":null})", "parameters", "null"},
                      OverrideCase{R"({"parameters":5})", "parameters", R"({"k":1})"},
                      OverrideCase{R"({"parameters":{"z":[1]}})", "parameters", R"({"z":[1]})"},
                      OverrideCase{R"({"httpHeaders":{"A":1}})", "httpHeaders", R"({"A":"1"})"},
                      OverrideCase{R"({"id":"other","protocol":"udp"})", "id", R"("c")"},
                      OverrideCase{R"({"payloadString":"x"})", "payload", R"("")"}));

TEST(CommandFactories, OverridesFromBase) {
  auto base = factoryBase();
  EXPECT_EQ(compact(LayoutCommand::overridesFromBase(*base, *base)), "{}");
  auto moved = base->copyWith({.target = "10.0.0.10"});
  EXPECT_EQ(compact(LayoutCommand::overridesFromBase(*base, *moved)), R"({"target":"10.0.0.10"})");

  // Headers compare by identity: equal entries in a new map still count.
  auto rebuilt = base->copyWith({.httpHeaders = makeJsonPtr(J(R"({"A":"1"})"))});
  EXPECT_EQ(compact(LayoutCommand::overridesFromBase(*base, *rebuilt)), R"({"httpHeaders":{"A":"1"}})");
  // Parameters compare by entries; 1 equals 1.0.
  auto params = base->copyWith({.parameters = makeJsonPtr(J(R"({"k":1.0})"))});
  EXPECT_EQ(compact(LayoutCommand::overridesFromBase(*base, *params)), "{}");

  // A cleared target gives null, which applied to the base keeps its target.
  auto cleared = std::make_shared<LayoutCommand>(*base);
  cleared->target.reset();
  cleared->httpMethod = HttpMethod::delete_;
  const Json diff = LayoutCommand::overridesFromBase(*base, *cleared);
  EXPECT_EQ(compact(diff), R"({"target":null,"httpMethod":"delete"})");
  EXPECT_EQ(LayoutCommand::applyOverrides(base, diff)->target.value(), QStringLiteral("10.0.0.9"));
}

}  // namespace
}  // namespace command_factories_test
}  // namespace brelo::kx7
