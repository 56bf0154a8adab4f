#include <gtest/gtest.h>

#include "feature/devices/kx709/telnet_commands.h"

using namespace brelo::kx709;

namespace telnet_commands_test {

TEST(Kx709Telnet, VocabularyHasItsKindsInSearchOrder) {
  const auto& table = telnetCommandTable();
  ASSERT_EQ(table.size(), 3u);
  EXPECT_STREQ(table[0].kind, "common");
  EXPECT_STREQ(table[1].kind, "rx");
  EXPECT_STREQ(table[2].kind, "tx");
  EXPECT_EQ(table[0].rows.size() + table[1].rows.size() + table[2].rows.size(), 38u);
}

TEST(Kx709Telnet, FillsPlaceholdersInOrderAndKeepsTheRest) {
  struct Case {
    const char* op;
    QStringList params;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"getGroupId", {}, "get_group_id"},
      {"setGroupId", {"12"}, "set_group_id 12"},
      {"setDownscaleMode", {"1080p", "720p"}, "set_downscale_mode 1080p to 720p"},
      {"setDownscaleMode", {"1080p"}, "set_downscale_mode 1080p to %(s)"},
      {"setIp", {"10.0.0.2", "255.255.255.0", "10.0.0.1", "spare"},
       "set_static_ip ip 10.0.0.2 netmask 255.255.255.0 gateway 10.0.0.1"},
      {"getName", {}, "get_device_name"},
      {"setHdmiParameter", {"hdcp", "1"}, "set_hdmi_parameter hdcp 1"},
      {"noSuchThing", {}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(generateTelnetCommand(QString::fromLatin1(c.op), c.params), QString::fromLatin1(c.text)) << c.op;
}

TEST(Kx709Telnet, AParameterCannotStartASecondCommand) {
  const QString text = generateTelnetCommand(QStringLiteral("setDeviceName"),
                                             {QStringLiteral("Lobby\r\nreboot\x01\x7f\tX")});
  EXPECT_EQ(text, QStringLiteral("set_device_name LobbyrebootX"));
  EXPECT_EQ(telnetLine(text), QByteArray("\r\nset_device_name LobbyrebootX\r\n"));
}

TEST(Kx709Telnet, LineTakesTheLowByteOfEachCodeUnit) {
  EXPECT_EQ(telnetLine(QString(QChar(0x0141))), QByteArray("\r\n\x41\r\n"));
}

TEST(Kx709Telnet, NoCharacterBecomesALineEndOrAControlByteOnTheLine) {
  // Their low bytes are LF, CR, SUB and DEL: each would end the line early or
  // reach the unit as a control character.
  const QString name = QStringLiteral("Lobby") + QChar(0x010A) + QStringLiteral("factory_reset") + QChar(0x010D) +
                       QChar(0x131A) + QChar(0x017F) + QStringLiteral("X");
  EXPECT_EQ(telnetLine(generateTelnetCommand(QStringLiteral("setDeviceName"), {name})),
            QByteArray("\r\nset_device_name Lobbyfactory_resetX\r\n"));
}

TEST(Kx709Telnet, ReadsTheAnswerForms) {
  struct Case {
    const char* text;
    bool recognised;
    const char* result;
    std::optional<int> groupId;
    std::optional<QString> name;
  };
  const std::vector<Case> cases = {
      {"get_group_id\r\n12\r\n>", true, "12", 12, std::nullopt},
      {"get_group_id\r\n", false, "", std::nullopt, std::nullopt},
      {"get_group_id\r\nabc\r\n7\r\n", true, "7", 7, std::nullopt},
      {"get_device_name\r\n\r\n  Lobby TX \r\n", true, "Lobby TX", std::nullopt, QStringLiteral("Lobby TX")},
      {"get_device_name\r\n", false, "", std::nullopt, std::nullopt},
      // both words: read as a name answer
      {"get_group_id get_device_name\nget_device_name\nBar\n", true, "Bar", std::nullopt, QStringLiteral("Bar")},
      {"set_group_id 5\r\nOk\r\n", true, "Group ID set successfully", std::nullopt, std::nullopt},
      {"set_group_id 5\r\nOK\r\n", false, "", std::nullopt, std::nullopt},
      {"set_device_name x\r\nOk", true, "Device name set successfully", std::nullopt, std::nullopt},
      {"reboot\r\n", false, "", std::nullopt, std::nullopt},
      {"get_group_id\r\n99999999999999\r\n", false, "", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto a = parseTelnetAnswer(QString::fromLatin1(c.text));
    ASSERT_EQ(a.has_value(), c.recognised) << c.text;
    if (!a) continue;
    EXPECT_EQ(a->result, QString::fromLatin1(c.result)) << c.text;
    EXPECT_EQ(a->groupId, c.groupId) << c.text;
    EXPECT_EQ(a->name, c.name) << c.text;
  }
}

}  // namespace telnet_commands_test
