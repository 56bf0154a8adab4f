#include <gtest/gtest.h>

#include "feature/devices/kx709/ip755_response_parser.h"
#include "feature/devices/kx709/ip755_root_parser.h"

using namespace brelo::kx709;
using P = Ip755ResponseParser;

namespace ip755_parser_test {

TEST(Ip755Parser, GatewayAndStaticIpCommand) {
  EXPECT_EQ(P::defaultGatewayFor(QStringLiteral("10.20.30.40")), QStringLiteral("10.20.30.1"));
  EXPECT_EQ(P::defaultGatewayFor(QStringLiteral("10.20.30")), QStringLiteral("192.168.1.1"));
  EXPECT_EQ(P::formatSetStaticIpCommand(P::defaultGatewayFor(QStringLiteral("10.20.30.40")), QStringLiteral("10.20.30.40")),
            QStringLiteral("set_static_ip ip 10.20.30.40 netmask 255.255.255.0 gateway 10.20.30.1"));
}

TEST(Ip755Parser, MacForms) {
  EXPECT_EQ(P::normalizeMac(QStringLiteral("  AA-BB-CC-DD-EE-0F ")), QStringLiteral("aa:bb:cc:dd:ee:0f"));
  EXPECT_EQ(P::parseMac(QStringLiteral("get_mac_address\r\nAA:bb:CC:00:11:22\r\n>")), QStringLiteral("AA:bb:CC:00:11:22"));
  EXPECT_EQ(P::parseMac(QStringLiteral("get_mac_address\nAA-BB-CC-00-11-22\n")), std::nullopt);
  EXPECT_EQ(P::parseMac(QStringLiteral("mac AA:BB:CC:00:11:22\n")), std::nullopt);
}

TEST(Ip755Parser, Acceptances) {
  struct Case {
    std::optional<QString> answer;
    bool ok;
    bool reboot;
  };
  const std::vector<Case> cases = {
      {std::nullopt, false, false},
      {QStringLiteral("  \r\n"), false, false},
      {QStringLiteral("OK: error 3"), false, false},
      {QStringLiteral("set_dhcp off\r\nOk\r\n"), true, false},
      {QStringLiteral("token accepted"), false, false},
      {QStringLiteral("reboot\r\n"), false, true},
      {QStringLiteral("reboot\r\ninvalid input"), false, false},
      {QStringLiteral("Rebooting now, ok"), true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(P::isOkResponse(c.answer), c.ok) << c.answer.value_or(QStringLiteral("<none>")).toStdString();
    EXPECT_EQ(P::isRebootAcknowledged(c.answer), c.reboot) << c.answer.value_or(QStringLiteral("<none>")).toStdString();
  }
}

TEST(Ip755Parser, GroupIdNeedsALineBreakAfterTheEcho) {
  EXPECT_EQ(P::parseGroupId(QStringLiteral("get_group_id\r\n 17\r\n>")), 17);
  EXPECT_EQ(P::parseGroupId(QStringLiteral("GET_GROUP_ID\n5")), 5);
  EXPECT_EQ(P::parseGroupId(QStringLiteral("get_group_id 5")), std::nullopt);
}

TEST(Ip755Parser, NetworkSettingsNeedAllFourValues) {
  const QString staticIp = QStringLiteral("get_static_ip\r\nIP : 10.0.0.5\r\nnetmask: 255.255.0.0\r\nGateway:10.0.0.1\r\n");
  const auto s = P::parseNetworkSettings(staticIp, QStringLiteral("AA:BB:CC:DD:EE:FF\r\n"));
  ASSERT_TRUE(s);
  EXPECT_EQ(*s, (Ip755NetworkSettings{QStringLiteral("10.0.0.5"), QStringLiteral("255.255.0.0"),
                                      QStringLiteral("aa:bb:cc:dd:ee:ff")}));
  EXPECT_FALSE(P::parseNetworkSettings(QStringLiteral("Ip: 10.0.0.5\nNetmask: 255.0.0.0"), QStringLiteral("AA:BB:CC:DD:EE:FF")));
  EXPECT_FALSE(P::parseNetworkSettings(staticIp, QStringLiteral("none")));
}

TEST(Ip755RootParser, ReadsTheFieldsInPageOrder) {
  QString html = QStringLiteral("<span id=\"cfg_macaddr\" class=x>AA-BB-CC-DD-EE-01</span>");
  for (int i = 0; i < 4; ++i)
    html += QStringLiteral("<input id=\"cfg_ipaddr%1\" value=\"%2\">").arg(i).arg(QList<int>{10, 1, 2, 3}[i]);
  for (int i = 0; i < 3; ++i) html += QStringLiteral("<input id=\"CFG_NETMASK%1\" value=\"255\">").arg(i);
  EXPECT_FALSE(Ip755RootParser::parse(html));
  html += QStringLiteral("<input id=\"cfg_netmask3\" size=3 value=\"0\">");
  const auto r = Ip755RootParser::parse(html);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (Ip755RootPageSettings{QStringLiteral("10.1.2.3"), QStringLiteral("255.255.255.0"),
                                       QStringLiteral("aa:bb:cc:dd:ee:01")}));
  EXPECT_FALSE(Ip755RootParser::parse(QStringLiteral("<input id=\"cfg_ipaddr0\" value=\"1\">")));
}

}  // namespace ip755_parser_test
