#include <gtest/gtest.h>

#include "services/local_sync_network.h"

namespace brelo::test {
namespace local_sync_network_test {

namespace {

TEST(LocalSyncNetwork, WifiFirstThenRealAdaptersWithoutDuplicates) {
  LocalSyncNetworkSources s;
  s.wifiIpv4 = [] { return std::optional<QString>(QStringLiteral("192.168.1.20")); };
  s.interfaces = [] {
    return QList<LocalInterfaceEntry>{
        {QStringLiteral("lo"), true, {QStringLiteral("127.0.0.1")}},
        {QStringLiteral("vEthernet (WSL)"), false, {QStringLiteral("172.20.0.1")}},
        {QStringLiteral("VMware Network Adapter"), false, {QStringLiteral("192.168.56.1")}},
        {QStringLiteral("Hyper-V switch"), false, {QStringLiteral("10.1.1.1")}},
        {QStringLiteral("Ethernet"), false, {QStringLiteral("0.0.0.0"), QStringLiteral("10.0.0.7")}},
        {QStringLiteral("Wi-Fi"), false, {QStringLiteral("192.168.1.20"), QStringLiteral("127.0.1.1")}},
    };
  };
  const LocalSyncNetworkInfo info = resolveLocalSyncNetworkInfo(s);
  EXPECT_EQ(info.allIpv4, (QStringList{QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.7")}));
  EXPECT_EQ(info.primaryIp, QStringLiteral("192.168.1.20"));
}

TEST(LocalSyncNetwork, FailuresKeepWhatWasFoundAndNothingUsableGivesNoPrimary) {
  LocalSyncNetworkSources s;
  s.wifiIpv4 = []() -> std::optional<QString> { throw std::runtime_error("no service"); };
  s.interfaces = []() -> QList<LocalInterfaceEntry> { throw std::runtime_error("listing failed"); };
  LocalSyncNetworkInfo info = resolveLocalSyncNetworkInfo(s);
  EXPECT_FALSE(info.primaryIp);
  EXPECT_TRUE(info.allIpv4.isEmpty());

  s.wifiIpv4 = [] { return std::optional<QString>(QString()); };
  s.interfaces = [] { return QList<LocalInterfaceEntry>{{QStringLiteral("eth0"), false, {QStringLiteral("127.0.0.9")}}}; };
  info = resolveLocalSyncNetworkInfo(s);
  EXPECT_FALSE(info.primaryIp);
}

}  // namespace
}  // namespace local_sync_network_test
}  // namespace brelo::test
