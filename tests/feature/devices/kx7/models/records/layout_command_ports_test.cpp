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
  EXPECT_EQ(layoutTextPortRefusal(QStringLiteral("{\"commands\":[{\"id\":\"c1\",\"port\":70536.0}]}")),
            QStringLiteral("command \"c1\": \"port\" is out of range (got: 70536.0)"));
  EXPECT_EQ(layoutTextPortRefusal(QStringLiteral("{not json")), std::nullopt);
  EXPECT_EQ(layoutTextPortRefusal(QStringLiteral("[]")), std::nullopt);
}

// The one reading of a port wherever a layout enters: a whole number written
// with a fraction of zero is that number; any other fraction, a text, a list,
// an object or a boolean is no port, and a whole number beyond the range is
// refused as out of range however it is written.
TEST(LayoutCommandPorts, EveryKindOfValueReadsAsThePortReaderReadsIt) {
  struct Case {
    Json port;
    std::optional<qint64> number;  // what the layout reader takes
    const char* refusal;           // after "<owner>: \"port\" ", or none
  };
  const Case cases[] = {
      {80, 80, nullptr},
      {80.0, 80, nullptr},
      {65535, 65535, nullptr},
      {65535.0, 65535, nullptr},
      {Json(), std::nullopt, nullptr},
      {"80", std::nullopt, "must be an integer (got: \"80\")"},
      {"70536", std::nullopt, "must be an integer (got: \"70536\")"},
      {80.5, std::nullopt, "must be a whole number (got: 80.5)"},
      {70536.0, 70536, "is out of range (got: 70536.0)"},
      {1e308, std::nullopt, "is out of range (got: 1e+308)"},
      {-1e308, std::nullopt, "is out of range (got: -1e+308)"},
      {Json::object(), std::nullopt, "must be an integer (got: {})"},
      {Json::array(), std::nullopt, "must be an integer (got: [])"},
      {true, std::nullopt, "must be an integer (got: true)"},
      {0, 0, "is out of range (got: 0)"},
      {65536, 65536, "is out of range (got: 65536)"},
      {18446744073709551615ULL, std::nullopt, "is out of range (got: 18446744073709551615)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port.dump());
    if (!c.port.is_null()) {
      EXPECT_EQ(portNumber(c.port), c.number);
    }
    const std::optional<QString> want =
        c.refusal ? std::optional<QString>(QStringLiteral("command \"c1\": \"port\" ") + QString::fromUtf8(c.refusal))
                  : std::nullopt;
    EXPECT_EQ(layoutPortRefusal(layoutWith(c.port)), want);
    const std::optional<QString> wantGroup =
        c.refusal
            ? std::optional<QString>(QStringLiteral("buttonGroup \"g1\": \"port\" ") + QString::fromUtf8(c.refusal))
            : std::nullopt;
    EXPECT_EQ(layoutPortRefusal(layoutWith(80, c.port)), wantGroup);
  }
}

// A write is refused only for a port it brings: a refused port the stored
// layout holds already on the same entry passes, one on another entry or a
// changed one does not.
TEST(LayoutCommandPorts, APortTheStoredLayoutHoldsAlreadyIsNotTheWritesToAnswerFor) {
  const Json stored = layoutWith(70536.0, "80");
  EXPECT_EQ(layoutPortRefusal(stored, &stored), std::nullopt);
  // One mended, the other left as stored.
  EXPECT_EQ(layoutPortRefusal(layoutWith(5000, "80"), &stored), std::nullopt);
  EXPECT_EQ(layoutPortRefusal(layoutWith(70536.0, 80), &stored), std::nullopt);
  // Changed to another bad port, or a bad port on a new entry.
  EXPECT_EQ(layoutPortRefusal(layoutWith(70537, "80"), &stored),
            QStringLiteral("command \"c1\": \"port\" is out of range (got: 70537)"));
  Json added = stored;
  added["buttonGroups"].push_back(Json{{"id", "g2"}, {"port", "80"}});
  EXPECT_EQ(layoutPortRefusal(added, &stored), QStringLiteral("buttonGroup \"g2\": \"port\" must be an integer (got: \"80\")"));
  // The same value on another list's entry of that id does not count.
  Json moved = layoutWith(80, Json());
  moved["buttonGroups"][0]["id"] = "c1";
  moved["buttonGroups"][0]["port"] = 70536.0;
  EXPECT_EQ(layoutPortRefusal(moved, &stored),
            QStringLiteral("buttonGroup \"c1\": \"port\" is out of range (got: 70536.0)"));
}

}  // namespace
}  // namespace layout_command_ports_test
}  // namespace brelo::kx7
