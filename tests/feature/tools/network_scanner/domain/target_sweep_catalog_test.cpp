#include "feature/tools/network_scanner/domain/target_sweep_catalog.h"

#include <gtest/gtest.h>

namespace brelo::network_scanner {
namespace target_sweep_catalog_test {

namespace {

TEST(TargetSweepCatalogTest, SeventeenTargetsInDropDownOrder) {
  QStringList ids;
  for (const TargetSweepProfile& p : TargetSweepCatalog::profiles()) ids << p.id;
  EXPECT_EQ(ids, (QStringList{"local-wifi", "kx515-590-factory-subnet", "kx515-590-key-addresses", "kx709-834-default-subnet",
                              "kx709-834-key-addresses", "kx515-post-factory-reset", "kx-ip515c-lan1", "kx-ip515c-lan1-key",
                              "kx-ip515c-lan2", "kx-ip515c-lan2-key", "av-provision-encoder-pool", "av-provision-decoder-pool",
                              "kx266-627-factory-ip", "kx266-627-factory-subnet", "kx734-270-reference-subnet",
                              "kx965-reference-subnet", "kx990-mx-host"}));
  const auto lan2 = TargetSweepCatalog::byId(QStringLiteral("kx-ip515c-lan2-key"));
  ASSERT_TRUE(lan2);
  EXPECT_EQ(lan2->label, QStringLiteral("KX-IP515C — LAN2 factory IP only"));
  EXPECT_EQ(lan2->startIp, QStringLiteral("192.168.11.243"));
  EXPECT_EQ(lan2->endIp, QStringLiteral("192.168.11.243"));
  EXPECT_EQ(TargetSweepCatalog::byId(QStringLiteral("local-wifi"))->label, QStringLiteral("My Wi‑Fi / LAN"));
  EXPECT_FALSE(TargetSweepCatalog::byId(QStringLiteral("custom-range")));
  EXPECT_FALSE(TargetSweepCatalog::byId(QStringLiteral("kx-unknown")));
}

TEST(CatalogIpMatcherTest, KnownAddressesMatchTheirTargetsAndSuggestTheBestModel) {
  struct Case {
    const char* ip;
    QList<int> targets;  // 1-based catalogue positions
    const char* model;
  };
  const Case cases[] = {
      {"192.168.168.254", {6, 13, 14}, "266"}, {"192.168.168.55", {2, 3}, "515"}, {"192.168.168.56", {2, 3}, "515"},
      {"192.168.1.11", {4, 5}, "709"},         {"192.168.1.12", {4, 5}, "709"},   {"169.254.1.1", {7, 8}, "436"},
      {"169.254.1.254", {7, 8}, "436"},        {"192.168.11.243", {9, 10}, "436"}, {"192.168.11.1", {9, 10}, "436"},
      {"192.168.10.10", {15}, "734"},          {"192.168.10.11", {15}, "734"},   {"192.168.0.110", {16}, "965"},
      {"192.168.0.80", {17}, "990"},
  };
  const QList<TargetSweepProfile> all = TargetSweepCatalog::profiles();
  for (const Case& c : cases) {
    ScannedHost host(QString::fromLatin1(c.ip));
    CatalogIpMatcher::applyTo(host);
    QStringList labels;
    for (int i : c.targets) labels << all[i - 1].label;
    EXPECT_EQ(host.catalogMatches, labels) << c.ip;
    EXPECT_EQ(host.suggestedKxId, QString::fromLatin1(c.model)) << c.ip;
    // A second run changes nothing.
    CatalogIpMatcher::applyTo(host);
    EXPECT_EQ(host.catalogMatches, labels) << c.ip;
    EXPECT_EQ(host.suggestedKxId, QString::fromLatin1(c.model)) << c.ip;
  }
}

TEST(CatalogIpMatcherTest, UnknownAddressesClearMatchesAndKeepSuggestions) {
  ScannedHost host(QStringLiteral("192.168.1.50"));
  host.catalogMatches = {QStringLiteral("old")};
  host.suggestedKxId = QStringLiteral("799");
  CatalogIpMatcher::applyTo(host);
  EXPECT_TRUE(host.catalogMatches.isEmpty());
  EXPECT_EQ(host.suggestedKxId, QStringLiteral("799"));
  // A chosen product's model survives a match elsewhere.
  ScannedHost chosen(QStringLiteral("192.168.168.254"));
  chosen.suggestedKxId = QStringLiteral("515");
  CatalogIpMatcher::applyTo(chosen);
  EXPECT_EQ(chosen.catalogMatches.size(), 3);
  EXPECT_EQ(chosen.suggestedKxId, QStringLiteral("515"));
}

TEST(CatalogIpMatcherTest, EqualRanksKeepTheEarlierTargetAndTablesAreParameters) {
  TargetSweepProfile first{QStringLiteral("bench-a"), QStringLiteral("Bench A"), {}, {}, {},
                           {QStringLiteral("127.0.0.9")}, {QStringLiteral("709")}, {}};
  TargetSweepProfile second = first;
  second.id = QStringLiteral("bench-b");
  second.label = QStringLiteral("Bench B");
  second.modelIds = {QStringLiteral("834")};
  TargetSweepProfile switches = first;
  switches.id = QStringLiteral("bench-266");
  switches.label = QStringLiteral("Switch");
  switches.knownAddresses = {QStringLiteral("127.0.0.10")};
  switches.modelIds = {QStringLiteral("266")};
  auto a = std::make_shared<ScannedHost>(QStringLiteral("127.0.0.9"));
  CatalogIpMatcher::applyTo(*a, {first, second, switches});
  EXPECT_EQ(a->catalogMatches, (QStringList{QStringLiteral("Bench A"), QStringLiteral("Bench B")}));
  EXPECT_EQ(a->suggestedKxId, QStringLiteral("709"));
  EXPECT_EQ(TargetSweepCatalog::suggestionRank(switches), 3);
  TargetSweepProfile many = first;
  many.knownAddresses << QStringLiteral("127.0.0.11") << QStringLiteral("127.0.0.12");
  EXPECT_EQ(TargetSweepCatalog::suggestionRank(many), 0);
}

TEST(DeviceProductMatcherTest, FindByKxId) {
  ProductItem a;
  a.id = 1;
  a.kxId = QStringLiteral("709");
  ProductItem b = a;
  b.id = 2;
  EXPECT_EQ(DeviceProductMatcher::findByKxId({a, b}, QStringLiteral("709"))->id, 1);
  EXPECT_FALSE(DeviceProductMatcher::findByKxId({a, b}, std::nullopt));
  EXPECT_FALSE(DeviceProductMatcher::findByKxId({a, b}, QStringLiteral("70")));
}

}  // namespace
}  // namespace target_sweep_catalog_test
}  // namespace brelo::network_scanner
