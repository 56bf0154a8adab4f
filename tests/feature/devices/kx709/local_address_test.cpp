#include <gtest/gtest.h>

#include "kx709_fixture.h"

using namespace kx709_test;
using brelo::PlatformIpv4Interface;
using brelo::test::run;

namespace local_address_test {

namespace {

const QList<PlatformIpv4Interface> kTwoNics = {
    {QStringLiteral("wlan0"), {QStringLiteral("10.0.0.7")}},
    {QStringLiteral("eth0"), {QStringLiteral("192.168.10.20")}},
};

}  // namespace

TEST(Kx709LocalAddress, BindChoiceReadsAutoInAnyCaseAsAutomatic) {
  Device d;
  for (const char* text : {"", "auto", "AUTO", " Auto ", "not-an-ip", "1.2.3"}) {
    d.settings()["scanParams"]["bindLocalIp"] = text;
    EXPECT_EQ(d.discoveryBindLocalIp(), std::nullopt) << text;
  }
  d.settings()["scanParams"]["bindLocalIp"] = " 10.0.0.7 ";
  EXPECT_EQ(d.discoveryBindLocalIp(), QStringLiteral("10.0.0.7"));
}

TEST(Kx709LocalAddress, PrefixesComeFromTheRecordThenTheUnits) {
  Device d;
  d.item.ipaddr = QStringLiteral("192.168.10.5");
  d.units("rx").push_back(unitRecord(1, "a", "127.0.0.5", "rx"));
  d.units("rx").push_back(unitRecord(2, "b", "10.1.1.4", "rx"));
  d.units("tx").push_back(unitRecord(3, "c", "192.168.10.9", "tx"));
  d.units("tx").push_back(unitRecord(4, "d", "0.0.0.0", "tx"));
  EXPECT_EQ(d._preferredScanPrefixes(), (QStringList{QStringLiteral("192.168.10."), QStringLiteral("10.1.1.")}));
}

TEST(Kx709LocalAddress, UnitSubnetWinsOverWifi) {
  FakeNics nics(kTwoNics, QStringLiteral("10.0.0.7"));
  Device d;
  d.item.ipaddr = QStringLiteral("192.168.10.5");
  run(d.initializeIp());
  EXPECT_EQ(d.localIp, QStringLiteral("192.168.10.20"));
}

TEST(Kx709LocalAddress, AGoneBindAddressIsPassedOver) {
  FakeNics nics(kTwoNics, QStringLiteral("10.0.0.7"));
  Device d;
  d.item.ipaddr = QStringLiteral("172.16.0.1");
  d.settings()["scanParams"]["bindLocalIp"] = "192.168.99.1";
  EXPECT_EQ(run(d.ensureLocalIp()), QStringLiteral("10.0.0.7"));
  d.settings()["scanParams"]["bindLocalIp"] = "192.168.10.20";
  EXPECT_EQ(run(d.ensureLocalIp()), QStringLiteral("192.168.10.20"));
}

TEST(Kx709LocalAddress, LoopbackIsAlwaysChosenAnewAnOffSubnetAddressOnlyWhenRealigning) {
  FakeNics nics(kTwoNics, std::nullopt);
  Device d;
  d.item.ipaddr = QStringLiteral("192.168.10.5");
  EXPECT_EQ(run(d.ensureLocalIp()), QStringLiteral("192.168.10.20"));
  d.localIp = QStringLiteral("10.0.0.7");
  EXPECT_EQ(run(d.ensureLocalIp(false)), QStringLiteral("10.0.0.7"));
  EXPECT_EQ(run(d.ensureLocalIp(true)), QStringLiteral("192.168.10.20"));
}

TEST(Kx709LocalAddress, NoInterfaceKeepsLoopback) {
  FakeNics nics;
  Device d;
  d.localIp = QStringLiteral("garbage");
  run(d.initializeIp());
  EXPECT_EQ(d.localIp, QStringLiteral("127.0.0.1"));
}

TEST(Kx709LocalAddress, ApplyingABindStoresItAndReopensTheWindow) {
  FakeNics nics(kTwoNics, std::nullopt);
  Device d;
  d.udpDiscoveryExhausted = true;
  d.udpDiscoveryPolls = 1;
  run(d.applyDiscoveryBind(QStringLiteral(" 10.0.0.7 ")));
  EXPECT_EQ(d.settings()["scanParams"]["bindLocalIp"], "10.0.0.7");
  EXPECT_EQ(d.localIp, QStringLiteral("10.0.0.7"));
  EXPECT_FALSE(d.udpDiscoveryExhausted);
  EXPECT_EQ(d.udpDiscoveryPolls, 0);
  run(d.applyDiscoveryBind(std::nullopt));
  EXPECT_EQ(d.settings()["scanParams"]["bindLocalIp"], "");
  EXPECT_EQ(d.localIp, QStringLiteral("10.0.0.7"));  // wlan0 ranks first
}

}  // namespace local_address_test
