#include <gtest/gtest.h>

#include "data/app_data.h"
#include "data/device_data.h"
#include "services/net/discovery_bind_preference.h"
#include "services/net/local_ipv4.h"
#include "support/test_support.h"

namespace brelo {
namespace local_ipv4_test {

namespace {

class LocalIpv4 : public ::testing::Test {
 protected:
  void TearDown() override { LocalIpv4Platform::reset(); }
  // Interfaces as the platform would report them; link-local addresses only
  // when asked for.
  void setInterfaces(QList<PlatformIpv4Interface> list) {
    LocalIpv4Platform::setInterfaceQuery([list](bool includeLinkLocal) {
      QList<PlatformIpv4Interface> out;
      for (PlatformIpv4Interface i : list) {
        if (!includeLinkLocal) i.ipv4.removeIf([](const QString& ip) { return ip.startsWith("169.254."); });
        out << i;
      }
      return std::optional(out);
    });
  }
};

TEST_F(LocalIpv4, RanksAndFilters) {
  EXPECT_EQ(physicalNetworkInterfaceRank("Wi-Fi"), 0);
  EXPECT_EQ(physicalNetworkInterfaceRank("wlan0"), 0);
  EXPECT_EQ(physicalNetworkInterfaceRank("Ethernet 2"), 1);
  EXPECT_EQ(physicalNetworkInterfaceRank("enp3s0"), 1);
  EXPECT_EQ(physicalNetworkInterfaceRank("Local Area Connection"), 1);
  EXPECT_EQ(physicalNetworkInterfaceRank("bridge0"), 2);
  setInterfaces({{"Ethernet", {"192.168.0.10"}},
                 {"vEthernet (WSL)", {"172.20.0.1"}},
                 {"Wi-Fi", {"192.168.1.20", "127.0.0.5", "0.0.0.0"}},
                 {"eth1", {"192.168.0.3", "192.168.0.10"}},
                 {"eth2", {"10.0.0.9"}},
                 {"docker0", {"172.17.0.1"}}});
  const QList<LocalIpv4Nic> expected = {
      {"Wi-Fi", "192.168.1.20"}, {"eth2", "10.0.0.9"}, {"Ethernet", "192.168.0.10"}, {"eth1", "192.168.0.3"}};
  // Equal ranks sort by address text; a shared address keeps the first name in that order.
  EXPECT_EQ(test::run(listLocalIpv4Nics()), expected);
  EXPECT_EQ(pickPreferredLocalIpv4({}), std::nullopt);
  EXPECT_EQ(pickPreferredLocalIpv4({{"10.0.0.1", "eth0"}, {"10.0.0.2", "bridge"}, {"10.0.0.3", "wlan0"}}),
            QString("10.0.0.3"));
  LocalIpv4Platform::setInterfaceQuery([](bool) { return std::optional<QList<PlatformIpv4Interface>>(); });
  EXPECT_TRUE(test::run(listLocalIpv4Nics()).isEmpty());
}

TEST(LocalIpv4Interfaces, OnlyInterfacesUpAndRunningAndNotLoopbackAreOffered) {
  using F = QNetworkInterface::InterfaceFlag;
  const QNetworkInterface::InterfaceFlags upRunning = QNetworkInterface::InterfaceFlags(F::IsUp) | F::IsRunning;
  const auto ips = [](std::initializer_list<const char*> list) {
    QList<QHostAddress> out;
    for (const char* a : list) out << QHostAddress(QString::fromLatin1(a));
    return out;
  };
  const QList<NetworkInterfaceSnapshot> all = {
      {"lo", upRunning | F::IsLoopBack, ips({"127.0.0.1"})},
      {"eth0", upRunning, ips({"192.168.1.20", "fe80::1", "169.254.3.4", "127.0.0.9"})},
      {"eth1", QNetworkInterface::InterfaceFlags(F::IsUp), ips({"10.0.0.14"})},   // no carrier
      {"wlan0", QNetworkInterface::InterfaceFlags(F::IsRunning), ips({"10.1.0.2"})},  // taken down
      {"enp3s0", QNetworkInterface::InterfaceFlags(), ips({"10.2.0.3"})},
      {"eth2", upRunning, ips({"172.16.0.5"})},
  };
  const auto names = [](const QList<PlatformIpv4Interface>& list) {
    QStringList out;
    for (const PlatformIpv4Interface& i : list) out << i.name + "=" + i.ipv4.join(',');
    return out;
  };
  EXPECT_EQ(names(usableIpv4Interfaces(all, false)), QStringList({"eth0=192.168.1.20", "eth2=172.16.0.5"}));
  EXPECT_EQ(names(usableIpv4Interfaces(all, true)),
            QStringList({"eth0=192.168.1.20,169.254.3.4", "eth2=172.16.0.5"}));
}

TEST_F(LocalIpv4, PrefixLookups) {
  setInterfaces({{"Ethernet", {"169.254.20.5", "10.1.2.3"}}, {"wlan0", {"192.168.1.4"}}});
  EXPECT_EQ(test::run(localIpv4OnPrefix("169.254.")), QString("169.254.20.5"));
  EXPECT_EQ(test::run(localIpv4OnPrefix("192.168.0.")), std::nullopt);
  EXPECT_EQ(test::run(localIpv4OnPrefix("")), std::nullopt);
  EXPECT_EQ(test::run(resolveVi794ScanBindPrefix()), "169.254.");
  const Vi794ClientBind automatic = test::run(resolveVi794ClientBind(std::nullopt));
  EXPECT_FALSE(automatic.bindLocalIp);
  EXPECT_EQ(automatic.factorySubnetPrefix, "169.254.");

  // The Wi-Fi address wins without listing interfaces.
  LocalIpv4Platform::setWifiQuery([] { return std::optional<QString>("192.168.0.77"); });
  LocalIpv4Platform::setInterfaceQuery([](bool) -> std::optional<QList<PlatformIpv4Interface>> {
    ADD_FAILURE() << "interfaces listed";
    return std::nullopt;
  });
  EXPECT_EQ(test::run(localIpv4OnPrefix("192.168.0.")), QString("192.168.0.77"));
  EXPECT_EQ(test::run(resolveVi794ScanBindPrefix()), "192.168.0.");

  EXPECT_EQ(ipv4Slash24Prefix("10.1.2.3"), QString("10.1.2."));
  EXPECT_EQ(ipv4Slash24Prefix("192.168.000.5"), QString("192.168.000."));
  EXPECT_EQ(ipv4Slash24Prefix("192.168.0.300"), std::nullopt);
  EXPECT_EQ(ipv4Slash24Prefix("192.168.0"), std::nullopt);
  const Vi794ClientBind manual = test::run(resolveVi794ClientBind(QString(" 10.0.0.5 ")));
  EXPECT_EQ(manual.bindLocalIp, QString("10.0.0.5"));
  EXPECT_EQ(manual.factorySubnetPrefix, "10.0.0.");
  EXPECT_EQ(test::run(resolveVi794ClientBind(QString("host"))).factorySubnetPrefix, "192.168.0.");
}

class BindPreference : public LocalIpv4 {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    test::run(DeviceData::initDatabase());
  }
  void TearDown() override {
    DeviceData::resetForTests();
    LocalIpv4::TearDown();
  }
  test::TempAppDirs m_dirs;
};

TEST_F(BindPreference, LoadsSavesAndBuildsClients) {
  setInterfaces({});
  EXPECT_EQ(test::run(DiscoveryBindPreference::load()), std::nullopt);
  for (const char* automatic : {"AUTO", "Auto", "   ", ""}) {
    test::run(AppData::set(kDiscoveryBindLocalIpKey, automatic));
    EXPECT_EQ(test::run(DiscoveryBindPreference::load()), std::nullopt) << automatic;
  }
  test::run(DiscoveryBindPreference::save(QString(" 10.0.0.5 ")));
  EXPECT_EQ(test::run(AppData::get(kDiscoveryBindLocalIpKey)), QString("10.0.0.5"));
  Vi794UdpClient client = test::run(DiscoveryBindPreference::createVi794Client());
  EXPECT_EQ(client.bindLocalIp(), QString("10.0.0.5"));
  EXPECT_EQ(client.factorySubnetPrefix(), "10.0.0.");

  test::run(DiscoveryBindPreference::save(std::nullopt));
  EXPECT_EQ(test::run(AppData::get(kDiscoveryBindLocalIpKey)), QString(""));
  client = test::run(DiscoveryBindPreference::createVi794Client());
  EXPECT_FALSE(client.bindLocalIp());
  EXPECT_EQ(client.factorySubnetPrefix(), "192.168.0.");
}

}  // namespace
}  // namespace local_ipv4_test
}  // namespace brelo
