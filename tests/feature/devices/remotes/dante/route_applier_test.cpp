// Bulk apply and clear: per-route results, the skip rule, cancellation and
// progress, against loopback ARC devices.
#include <gtest/gtest.h>

#include "fakes/arc_device_fake.h"
#include "feature/devices/remotes/dante/dante_route_applier.h"
#include "support/test_support.h"
#include "dante_test_support.h"

using namespace brelo::remotes::dante;
using brelo::test::ArcDeviceFake;
using brelo::test::run;

namespace route_applier_test {

namespace {

DanteRouteEntry r(const char* rx, int ch, const char* txc = "01", const char* txd = "Mic") {
  return DanteRouteEntry{QString::fromLatin1(rx), ch, QString::fromLatin1(txd), QString::fromLatin1(txc), std::nullopt};
}

struct ApplierBench {
  ApplierBench() : fake({QStringLiteral("127.0.120.20"), QStringLiteral("127.0.120.21")}, {"Amp", "Quiet"}, 8) {
    EXPECT_TRUE(fake.listenArc());
    fake.faults(1).stalled = true;
    client.setTimings({std::chrono::milliseconds(15), std::chrono::milliseconds(15), std::chrono::milliseconds(15)});
    ips = {{"Amp", "127.0.120.20"}, {"Quiet", "127.0.120.21"}, {"Bad", "not-an-ip"}};
  }
  DanteRouteApplier applier(DanteProtocolVersion v = DanteProtocolVersion::v4_4_1_3) {
    return DanteRouteApplier(&client, [this](const QString& n) -> std::optional<QString> {
      if (!ips.contains(n)) return std::nullopt;
      return ips.value(n);
    }, v);
  }
  ArcDeviceFake fake;
  DanteSubscriptionClient client;
  QMap<QString, QString> ips;
};

QStringList errors(const DanteRouteApplyResult& res) {
  QStringList out;
  for (const auto& i : res.items) out << i.error.value_or(i.ok ? QStringLiteral("ok") : QStringLiteral("?"));
  return out;
}

}  // namespace

TEST(DanteRouteApplier, AppliesVerifiesAndReportsEachRoute) {
  ApplierBench b;
  auto applier = b.applier();
  const auto res = run(applier.applyRoutes({r("Amp", 1), r("Amp", 0), r("Quiet", 2), r("Amp", 3, "02", "Mic")}));
  ASSERT_EQ(res.items.size(), 3);  // the invalid entry has no item
  EXPECT_EQ(res.items[0].confidence, DanteSubConfidence::verified);
  EXPECT_EQ(res.items[1].confidence, DanteSubConfidence::sent);  // silent device: ok, counted
  EXPECT_TRUE(res.items[1].ok);
  EXPECT_EQ(res.okCount(), 3);
  EXPECT_EQ(res.failCount(), 0);
  EXPECT_EQ(b.fake.unit(0).subscriptions.value(3), (ArcDeviceFake::Subscription{"02", "Mic"}));
  ASSERT_TRUE(res.items[0].debug);
  EXPECT_TRUE(res.items[0].debug->startsWith(QStringLiteral("write[wrap2830]: 2830011b")));
  EXPECT_TRUE(res.items[0].debug->contains(QStringLiteral("\nquery[wrap2830]: ")));
  const auto map = res.toSubscriptionMap();
  EXPECT_EQ(map.value(QStringLiteral("Quiet|2")).confidence, DanteSubConfidence::sent);

  const auto cleared = run(applier.clearRoutes({r("Amp", 1), r("Amp", 3, "", ""), r("Amp", 0)}));
  ASSERT_EQ(cleared.items.size(), 2);
  EXPECT_EQ(cleared.items[0].confidence, DanteSubConfidence::verified);
  EXPECT_EQ(cleared.items[1].confidence, DanteSubConfidence::replied);  // no old names to look for
  EXPECT_TRUE(b.fake.unit(0).subscriptions.isEmpty());
}

TEST(DanteRouteApplier, SkipsADeviceAfterThreeFailuresInARow) {
  ApplierBench b;
  auto applier = b.applier();
  const auto res = run(applier.applyRoutes(
      {r("Gone", 1), r("Gone", 2), r("Amp", 1), r("Gone", 3), r("Gone", 4), r("Bad", 1)}));
  const QString skip = QStringLiteral("Skipped: Gone hit 3 consecutive failures (device may be unreachable)");
  EXPECT_EQ(errors(res), (QStringList{"No IP for RX Gone", "No IP for RX Gone", "ok", "No IP for RX Gone", skip,
                                      "Invalid IP for RX Bad: not-an-ip"}));

  // A success between failures resets the count; a non-ASCII name is a failure.
  b.ips.insert(QStringLiteral("Mixed"), QStringLiteral("127.0.120.20"));
  auto applier2 = b.applier();
  const auto res2 = run(applier2.applyRoutes({r("Mixed", 1, "\xc3\xa9"), r("Mixed", 2, "\xc3\xa9"), r("Mixed", 3),
                                              r("Mixed", 4, "\xc3\xa9"), r("Mixed", 5, "\xc3\xa9")}));
  EXPECT_EQ(res2.okCount(), 1);
  EXPECT_EQ(res2.items[0].error, QStringLiteral("txChannel must be printable ASCII"));
  EXPECT_FALSE(errors(res2).join(QString()).contains(QStringLiteral("Skipped")));
}

TEST(DanteRouteApplier, CancellationBetweenRoutesAndProgress) {
  ApplierBench b;
  auto applier = b.applier();
  int asked = 0;
  QList<std::pair<int, int>> progress;
  const auto res = run(applier.applyRoutes(
      {r("Amp", 1), r("Amp", 2), r("Amp", 3), r("Amp", 4), r("Amp", 5)}, [&] { return ++asked >= 2; },
      [&](int i, int n, const DanteRouteEntry&) { progress.push_back({i, n}); }));
  EXPECT_EQ(errors(res), (QStringList{"ok", "Cancelled", "Cancelled", "Cancelled", "Cancelled"}));
  EXPECT_EQ(asked, 2);  // not asked again once it said yes
  EXPECT_EQ(progress.size(), 5);
  EXPECT_EQ(progress.last(), (std::pair{5, 5}));
  EXPECT_EQ(b.fake.countOf(0, QStringLiteral("make")), 1);
}

TEST(DanteRouteApplier, UsesItsDialectForEveryWrite) {
  ApplierBench b;
  b.fake.unit(0).onlyDialect = ArcDeviceFake::Dialect::v4_2_1_3;
  auto old = b.applier(DanteProtocolVersion::v4_2_1_3);
  const auto res = run(old.applyRoutes({r("Amp", 1)}));
  EXPECT_EQ(res.items[0].confidence, DanteSubConfidence::verified);
  auto wrong = b.applier(DanteProtocolVersion::v4_4_1_3);
  const auto res2 = run(wrong.applyRoutes({r("Amp", 2, "77", "Other")}));
  EXPECT_EQ(res2.items[0].confidence, DanteSubConfidence::replied);  // only the status pages answered
  EXPECT_FALSE(b.fake.unit(0).subscriptions.contains(2));
}

}  // namespace route_applier_test
