#include "feature/tools/network_scanner/domain/ip_range.h"

#include <gtest/gtest.h>

namespace brelo::network_scanner {
namespace ip_range_test {

namespace {

TEST(IpRangeTest, ParseOctetsAcceptsOnlyFourPlainOctets) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"192.168.1.1", true},    {"0.0.0.0", true},        {"255.255.255.255", true},
      {"192.168.001.010", true}, {"192.168.1.256", false}, {"192.168.1", false},
      {" 192.168.1.1", false},  {"192.168.1.1 ", false},  {"192.168.1.1\n", false},
      {"1.2.3.4.5", false},     {"1.2.3.1000", false},    {"a.b.c.d", false},
      {"", false},              {"1..2.3", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IpRange::parseOctets(QString::fromUtf8(c.text)).has_value(), c.ok) << c.text;
  // Digits of other scripts are not decimal octets.
  EXPECT_FALSE(IpRange::parseOctets(QString::fromUtf8("1.2.3.\u0664")));
  EXPECT_EQ(IpRange::parseOctets(QStringLiteral("192.168.001.010")), (std::array<int, 4>{192, 168, 1, 10}));
}

TEST(IpRangeTest, EnumerateSingleReversedAndLimits) {
  EXPECT_EQ(IpRange::enumerate(QStringLiteral("192.168.1.10"), QStringLiteral("192.168.1.10")),
            QStringList{QStringLiteral("192.168.1.10")});
  EXPECT_FALSE(IpRange::enumerate(QStringLiteral("192.168.1.10"), QStringLiteral("192.168.1.9")));
  const auto most = IpRange::enumerate(QStringLiteral("10.0.0.0"), QStringLiteral("10.0.4.0"));
  ASSERT_TRUE(most);
  EXPECT_EQ(most->size(), 1025);
  EXPECT_FALSE(IpRange::enumerate(QStringLiteral("10.0.0.0"), QStringLiteral("10.0.4.1")));
  EXPECT_FALSE(IpRange::enumerate(QStringLiteral("10.0.0.1 "), QStringLiteral("10.0.0.5")));
  EXPECT_FALSE(IpRange::enumerate(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.256")));
}

TEST(IpRangeTest, EnumerateCrossesOctetBoundariesWithoutLeadingZeros) {
  const auto list = IpRange::enumerate(QStringLiteral("10.0.0.250"), QStringLiteral("10.0.1.5"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 12);
  EXPECT_TRUE(list->contains(QStringLiteral("10.0.0.255")));
  EXPECT_TRUE(list->contains(QStringLiteral("10.0.1.0")));
  EXPECT_EQ(list->first(), QStringLiteral("10.0.0.250"));
  EXPECT_EQ(list->last(), QStringLiteral("10.0.1.5"));
  EXPECT_EQ(IpRange::enumerate(QStringLiteral("192.168.001.010"), QStringLiteral("192.168.1.10")),
            QStringList{QStringLiteral("192.168.1.10")});
}

TEST(IpRangeTest, LocalSubnetFromHost) {
  EXPECT_EQ(IpRange::localSubnetFromHost(QStringLiteral("10.1.2.3")),
            IpRange(QStringLiteral("10.1.2.1"), QStringLiteral("10.1.2.254")));
  EXPECT_EQ(IpRange::localSubnetFromHost(QStringLiteral("010.001.002.003")),
            IpRange(QStringLiteral("10.1.2.1"), QStringLiteral("10.1.2.254")));
  EXPECT_FALSE(IpRange::localSubnetFromHost(QStringLiteral("10.1.2")));
}

}  // namespace
}  // namespace ip_range_test
}  // namespace brelo::network_scanner
