// Component and command shape checks, the protocol alias, port coercion and
// the two loose list readers, each with the exact message a client gets.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/component_validation.h"
#include "feature/mcp/domains/kx7/tool_exception.h"

namespace brelo::mcp {
namespace component_validation_test {

// Named, not anonymous: the unity build joins these files.
namespace component_validation_test {

Json parse(const char* text) { return Json::parse(text); }

constexpr const char* kTypes =
    "button, dropdown, dropdownWithLabel, radioGroup, toggleButton, toggleGroup, text, image, rtsp, slider, "
    "pageJumpButton, pageJumpDropdown, popupMenu, devicePanelButton, placeholder";

TEST(Kx7Validation, ComponentChecksInOrder) {
  const QString typeMessage = QStringLiteral("Component \"type\" must be one of: ") + QLatin1String(kTypes);
  struct Case {
    const char* component;
    std::optional<QString> message;
  } cases[] = {
      {R"({"type": "Button", "x": 0, "y": 0, "width": 1, "height": 1})", typeMessage + QStringLiteral(" (got: Button)")},
      {R"({"x": 0})", typeMessage + QStringLiteral(" (got: null)")},
      {R"({"type": 3})", typeMessage + QStringLiteral(" (got: 3)")},
      {R"({"type": "placeholder", "x": 0, "y": 0, "width": 10, "height": 10})",
       QString::fromUtf8("type \"placeholder\" is rejected on add — it deserializes as an on-screen Broken control. "
                         "Use type \"text\" for static notes.")},
      {R"({"type": "button", "x": 0, "width": 1, "height": 1})",
       QStringLiteral("Component \"y\" must be a number (got: null)")},
      {R"({"type": "button", "x": "0", "y": 0, "width": 1, "height": 1})",
       QStringLiteral("Component \"x\" must be a number (got: string)")},
      {R"({"type": "button", "x": 0, "y": 0, "width": 0, "height": 1})",
       QStringLiteral("Component width/height must be > 0")},
      {R"({"type": "button", "x": 0, "y": 0, "width": 1, "height": -5})",
       QStringLiteral("Component width/height must be > 0")},
      {R"({"type": "button", "x": 0.5, "y": -3, "width": 1.5, "height": 2})", std::nullopt},
      {R"({"type": "dropdown", "x": 0, "y": 0, "width": 1, "height": 1, "options": []})",
       QStringLiteral("Dropdown \"dropdown\" requires a non-empty \"options\" array (wire/command values). Prefer "
                      "parallel \"displayLabels\" of the same length for friendly UI text.")},
      {R"({"type": "dropdownWithLabel", "x": 0, "y": 0, "width": 1, "height": 1, "options": "a"})",
       QStringLiteral("Dropdown \"dropdownWithLabel\" requires a non-empty \"options\" array (wire/command values). "
                      "Prefer parallel \"displayLabels\" of the same length for friendly UI text.")},
      {R"({"type": "dropdown", "x": 0, "y": 0, "width": 1, "height": 1, "options": ["1", "2"],
           "displayLabels": ["a", "b", "c"]})",
       QStringLiteral("Dropdown \"displayLabels\" length (3) must match options (2)")},
      {R"({"type": "dropdown", "x": 0, "y": 0, "width": 1, "height": 1, "options": ["1"], "displayLabels": "a"})",
       QStringLiteral("Dropdown \"displayLabels\" must be an array parallel to options")},
      {R"({"type": "dropdown", "x": 0, "y": 0, "width": 1, "height": 1, "options": ["1"], "displayLabels": null})",
       std::nullopt},
      {R"({"type": "radioGroup", "x": 0, "y": 0, "width": 1, "height": 1})", std::nullopt},
      {"[]", typeMessage + QStringLiteral(" (got: null)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    EXPECT_EQ(_validateComponentJson(parse(c.component)), c.message);
  }
}

TEST(Kx7Validation, CommandChecksAndProtocolAlias) {
  struct Case {
    const char* command;
    std::optional<QString> message;
  } cases[] = {
      {R"({"name": "n", "type": "custom", "protocol": "http"})", QStringLiteral("Command \"id\" is required (string)")},
      {R"({"id": "", "name": "n"})", QStringLiteral("Command \"id\" is required (string)")},
      {R"({"id": "c", "name": 5})", QStringLiteral("Command \"name\" is required (string)")},
      {R"({"id": "c", "name": "n", "protocol": "http"})",
       QStringLiteral("Command \"type\" must be a string (device|custom)")},
      {R"({"id": "c", "name": "n", "type": "custom", "protocol": "TCP", "port": 23})",
       QStringLiteral("Command \"protocol\" must be one of: tcp, http, udp, remote (got: TCP)")},
      {R"({"id": "c", "name": "n", "type": "custom"})",
       QStringLiteral("Command \"protocol\" must be one of: tcp, http, udp, remote (got: null)")},
      {R"({"id": "c", "name": "n", "type": "custom", "protocol": "tcp"})", QStringLiteral("tcp command needs a \"port\"")},
      {R"({"id": "c", "name": "n", "type": "custom", "protocol": "udp", "port": null})",
       QStringLiteral("udp command needs a \"port\"")},
      {R"({"id": "c", "name": "n", "type": "custom", "protocol": "http"})", std::nullopt},
      {R"({"id": "c", "name": "n", "type": "anything", "protocol": "remote"})", std::nullopt},
      {R"({"id": "c", "name": "n", "type": "custom", "protocol": "tcp", "port": 80.0})",
       QString::fromUtf8("Command \"port\" must be an integer (got: 80.0) — send 80, not 80.0")},
      {R"({"id": "c", "name": "n", "type": "custom", "protocol": "http", "port": "80"})",
       QString::fromUtf8("Command \"port\" must be an integer (got: 80) — send 80, not 80.0")},
      {R"({"id": "c", "name": "n", "type": "custom", "protocol": "udp", "port": 70000})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(_validateCommandJson(parse(c.command)), c.message);
  }

  Json icmp = parse(R"({"id": "c", "name": "n", "type": "custom", "protocol": "ICMP"})");
  _normalizeCommandProtocol(icmp);
  EXPECT_EQ(icmp["protocol"], "remote");
  EXPECT_EQ(_validateCommandJson(icmp), std::nullopt);
  Json tcp = parse(R"({"protocol": "TCP"})");
  _normalizeCommandProtocol(tcp);
  EXPECT_EQ(tcp["protocol"], "TCP");  // only the icmp alias is folded
}

TEST(Kx7Validation, CoercePort) {
  const QString label = QStringLiteral("kx7_add_command");
  struct Case {
    const char* value;
    std::optional<qint64> port;
  } ok[] = {{"null", std::nullopt}, {"23", 23}, {R"(" 8080 ")", 8080}, {"80.0", 80}, {R"("0x50")", 80},
            {"1", 1},         {"65535", 65535}};
  for (const Case& c : ok) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(_coercePort(parse(c.value), label), c.port);
  }
  struct Failure {
    const char* value;
    const char* message;
  } failures[] = {
      {"80.5", "kx7_add_command: \"port\" must be a whole number (got: 80.5)"},
      {R"("abc")", "kx7_add_command: \"port\" must be an integer (got: abc)"},
      {"true", "kx7_add_command: \"port\" must be an integer (got: true)"},
      {"[80]", "kx7_add_command: \"port\" must be an integer (got: [80])"},
      {R"("80.0")", "kx7_add_command: \"port\" must be an integer (got: 80.0)"},
      // A socket takes 16 bits: these would reach other ports.
      {"-1", "kx7_add_command: \"port\" is out of range (got: -1)"},
      {"0", "kx7_add_command: \"port\" is out of range (got: 0)"},
      {"99999", "kx7_add_command: \"port\" is out of range (got: 99999)"},
      {R"(" 70536 ")", "kx7_add_command: \"port\" is out of range (got: 70536)"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.value);
    try {
      _coercePort(parse(f.value), label);
      ADD_FAILURE() << "no failure";
    } catch (const McpToolException& e) {
      EXPECT_EQ(e.error, f.message);
      EXPECT_FALSE(e.code);
    }
  }
}

TEST(Kx7Validation, LooseListReaders) {
  EXPECT_EQ(_parseStringListLoose(parse(R"([1, null, "a", 2.5, [true]])")),
            QStringList({"1", "null", "a", "2.5", "[true]"}));
  EXPECT_TRUE(_parseStringListLoose(parse(R"("a,b")")).isEmpty());
  EXPECT_EQ(_stringFieldSet(parse(R"({"pages": [{"id": "p1"}, {"id": ""}, {"id": 3}, "p4", {"id": "p1"}, {"id": "p2"}]})"),
                            QStringLiteral("pages")),
            QSet<QString>({"p1", "p2"}));
  EXPECT_TRUE(_stringFieldSet(parse(R"({"pages": {"id": "p1"}})"), QStringLiteral("pages")).isEmpty());
  EXPECT_TRUE(_stringFieldSet(parse("[1]"), QStringLiteral("pages")).isEmpty());
}

}  // namespace component_validation_test
}  // namespace component_validation_test
}  // namespace brelo::mcp
