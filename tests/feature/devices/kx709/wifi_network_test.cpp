#include <gtest/gtest.h>

#include "feature/devices/kx709/wifi_network.h"

using namespace brelo::kx709;

namespace wifi_network_test {

TEST(Kx709WifiNetwork, DefaultGatewayOfTheWirelessInterface) {
  const QString table = QStringLiteral(
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
      "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
      "wlan0\t0000A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n"
      "wlan0\t00000000\t010A000A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n");
  const auto gw = defaultGatewayOf(table, {QStringLiteral("wlan0")});
  ASSERT_TRUE(gw);
  EXPECT_EQ(gw->first, QStringLiteral("wlan0"));
  EXPECT_EQ(gw->second, QStringLiteral("10.0.10.1"));
  EXPECT_FALSE(defaultGatewayOf(table, {QStringLiteral("wlp2s0")}));
  EXPECT_FALSE(defaultGatewayOf(QStringLiteral("garbage"), {QStringLiteral("wlan0")}));
}

TEST(Kx709WifiNetwork, TestsGiveTheirOwnSource) {
  WifiNetworkSource::setQuery([] { return std::optional(WifiNetwork{QStringLiteral("255.255.255.0"), QStringLiteral("10.0.0.1")}); });
  EXPECT_EQ(WifiNetworkSource::current(), (WifiNetwork{QStringLiteral("255.255.255.0"), QStringLiteral("10.0.0.1")}));
  WifiNetworkSource::setQuery([] { return std::optional<WifiNetwork>(); });
  EXPECT_EQ(WifiNetworkSource::current(), std::nullopt);
  WifiNetworkSource::reset();
}

}  // namespace wifi_network_test
