// Which command and group ports a layout read from outside may hold: 1 to
// 65535, the rest refused with the port reader's message.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_command_ports.h"

namespace brelo::kx7 {
namespace layout_command_ports_test {

namespace {

Json layoutWith(const Json& commandPort, const Json& groupPort = Json()) {
  Json layout{{"version", "1.0.0"},
              {"commands", Json::array({Json{{"id", "ok"}, {"port", 80}}, Json{{"id", "c1"}, {"port", commandPort}}})},
              {"buttonGroups", Json::array({Json{{"id", "g1"}, {"port", groupPort}}})}};
  return layout;
}

TEST(LayoutCommandPorts, PortsOutsideOneTo65535AreRefused) {
  struct Case {
    Json command;
    Json group;
    std::optional<QString> refusal;
  };
  const Case cases[] = {
      {1, Json(), std::nullopt},
      {65535, 65535, std::nullopt},
      {Json(), Json(), std::nullopt},
      // Other kinds are the layout reader's to refuse.
      {"70536", 70536.5, std::nullopt},
      {70536, Json(), QStringLiteral("command \"c1\": \"port\" is out of range (got: 70536)")},
      {131071, Json(), QStringLiteral("command \"c1\": \"port\" is out of range (got: 131071)")},
      {-1, Json(), QStringLiteral("command \"c1\": \"port\" is out of range (got: -1)")},
      {0, Json(), QStringLiteral("command \"c1\": \"port\" is out of range (got: 0)")},
      {2147483648LL, Json(), QStringLiteral("command \"c1\": \"port\" is out of range (got: 2147483648)")},
      {80, 65536, QStringLiteral("buttonGroup \"g1\": \"port\" is out of range (got: 65536)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.dump() + " " + c.group.dump());
    const Json layout = layoutWith(c.command, c.group);
    EXPECT_EQ(layoutPortRefusal(layout), c.refusal);
    EXPECT_EQ(layoutTextPortRefusal(QString::fromStdString(layout.dump())), c.refusal);
  }
  EXPECT_EQ(layoutTextPortRefusal(QString()), std::nullopt);
  EXPECT_EQ(layoutTextPortRefusal(QStringLiteral("{not json")), std::nullopt);
  EXPECT_EQ(layoutTextPortRefusal(QStringLiteral("[]")), std::nullopt);
}

}  // namespace
}  // namespace layout_command_ports_test
}  // namespace brelo::kx7
