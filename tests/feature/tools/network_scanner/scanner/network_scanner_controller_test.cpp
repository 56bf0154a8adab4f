#include "feature/tools/network_scanner/scanner/network_scanner_controller.h"

#include <set>
#include <stdexcept>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "common/async/precise_timer.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "data/stored_secrets.h"
#include "feature/tools/network_scanner/navigation/scanner_navigation.h"
#include "feature/tools/network_scanner/scanner/scanner_page_texts.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"

namespace brelo::network_scanner {
namespace network_scanner_controller_test {

namespace {

using brelo::test::run;
using brelo::test::TempAppDirs;
using brelo::test::waitUntil;
using std::chrono::milliseconds;
using namespace scanner_text;

// Loopback hosts without sockets: the listed addresses answer, the rest are silent.
struct Network {
  std::set<QString> alive;
  QList<HostProbeOptions> asked;
  std::function<void(const QString&)> onProbe;
  std::optional<QString> failOn;
  std::optional<QString> wifi = QStringLiteral("127.0.0.77");
  QList<QPair<QStringList, QStringList>> saved;

  ScannerControllerEnv env() {
    ScannerControllerEnv e = ScannerControllerEnv::standard();
    e.probe = [this](QString host, HostProbeOptions o) -> QCoro::Task<HostProbeResult> {
      asked << o;
      if (onProbe) onProbe(host);
      co_await preciseSleep(milliseconds(0));
      if (failOn == host) throw std::runtime_error("probe failed");
      if (alive.count(host)) co_return HostProbeResult{true, 2};
      co_return HostProbeResult::notReachable();
    };
    // Enrichment answers from memory: port 80 open with a title.
    e.enrichment.portOpen = [this](QString a, int p, milliseconds) -> QCoro::Task<bool> { co_return alive.count(a) && p == 80; };
    e.enrichment.reverseLookup = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    e.enrichment.lookupMac = [](QString) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("02:00:00:00:00:01"); };
    e.enrichment.httpMetadata = [](QString a, ScanRunOptions, bool, std::optional<int>) -> QCoro::Task<HttpMeta> {
      co_return HttpMeta{QStringLiteral("Page of ") + a, std::nullopt};
    };
    e.wifiAddress = [this] { return wifi; };
    e.saveSession = [this](QStringList a, QStringList c) -> QCoro::Task<void> {
      saved << qMakePair(a, c);
      co_return;
    };
    e.drainCheck = milliseconds(5);
    return e;
  }
};

class ScannerControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
  }
  void TearDown() override { DeviceData::resetForTests(); }

  std::unique_ptr<NetworkScannerController> make() {
    auto c = std::make_unique<NetworkScannerController>(net.env());
    run(c->initialize());
    return c;
  }
  static QStringList ips(const QList<ScannedHostPtr>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r->ip;
    return out;
  }
  void store(const QString& tag, const QString& ip) {
    DeviceItem d;
    d.tag = tag;
    d.ipaddr = ip;
    d.modelid = 5;
    d.kxId = QStringLiteral("709");
    ASSERT_TRUE(run(DeviceData::insertDevice(d)));
  }

  TempAppDirs dirs;
  Network net;
};

TEST_F(ScannerControllerTest, InitializeSortsProductsAndTakesTheWifiSubnet) {
  auto c = make();
  EXPECT_EQ(c->startIp(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(c->endIp(), QStringLiteral("127.0.0.254"));
  EXPECT_EQ(c->statusMessage(), QStringLiteral("Using Wi‑Fi subnet from 127.0.0.77"));
  ASSERT_FALSE(c->products().isEmpty());
  for (int i = 1; i < c->products().size(); ++i)
    EXPECT_LE(c->products()[i - 1].kxId.toInt(), c->products()[i].kxId.toInt());
}

TEST_F(ScannerControllerTest, UseMySubnetSaysSoWhenThereIsNoWifiAddress) {
  net.wifi.reset();
  auto c = make();
  c->setStartIp(QStringLiteral("127.0.0.5"));
  c->setEndIp(QStringLiteral("127.0.0.9"));
  int notified = 0;
  QObject::connect(c.get(), &NetworkScannerController::changed, [&] { ++notified; });
  run(c->useLocalSubnet());
  EXPECT_EQ(c->statusMessage(), QString::fromUtf8(kNoWifiSubnet));
  EXPECT_EQ(c->startIp(), QStringLiteral("127.0.0.5"));
  EXPECT_EQ(c->endIp(), QStringLiteral("127.0.0.9"));
  EXPECT_GE(notified, 1);
  // With an address the range and the status line follow it.
  net.wifi = QStringLiteral("127.0.0.77");
  run(c->useLocalSubnet());
  EXPECT_EQ(c->startIp(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(c->statusMessage(), QStringLiteral("Using Wi‑Fi subnet from 127.0.0.77"));
}

TEST_F(ScannerControllerTest, TargetsAndManualEdits) {
  auto c = make();
  c->selectTargetProfile(QStringLiteral("kx709-834-key-addresses"));
  EXPECT_EQ(c->startIp(), QStringLiteral("192.168.1.11"));
  EXPECT_EQ(c->endIp(), QStringLiteral("192.168.1.12"));
  EXPECT_EQ(c->statusMessage(), QStringLiteral("Target: KX-709 / KX-834 factory IPs only"));
  ASSERT_TRUE(c->activeTargetProfile());
  c->setStartIp(QStringLiteral("  127.0.0.5 "));
  EXPECT_EQ(c->startIp(), QStringLiteral("127.0.0.5"));
  EXPECT_EQ(c->targetProfileId(), QStringLiteral("custom-range"));
  EXPECT_FALSE(c->activeTargetProfile());
}

TEST_F(ScannerControllerTest, InvalidRangesStartNothing) {
  auto c = make();
  for (auto [start, end] : {std::pair{"192.168.1.10", "192.168.1.9"}, std::pair{"10.0.0.0", "10.0.4.1"},
                            std::pair{"127.0.0.256", "127.0.0.3"}, std::pair{"127.0.01", "127.0.0.3"}}) {
    c->setStartIp(QString::fromLatin1(start));
    c->setEndIp(QString::fromLatin1(end));
    run(c->startScan());
    EXPECT_EQ(c->errorMessage(), QString::fromUtf8(kInvalidRange)) << start;
    EXPECT_FALSE(c->isScanning());
  }
  EXPECT_TRUE(net.asked.isEmpty());
}

TEST_F(ScannerControllerTest, FastScanEnrichesDuringTheSweepAndSavesTheSession) {
  store(QStringLiteral("Known"), QStringLiteral("127.0.0.3"));
  net.alive = {QStringLiteral("127.0.0.3"), QStringLiteral("127.0.0.9")};
  auto c = make();
  c->setEndIp(QStringLiteral("127.0.0.12"));
  run(c->startScan());
  EXPECT_FALSE(c->isScanning());
  EXPECT_EQ(c->phase(), ScanPhase::idle);
  EXPECT_EQ(c->statusMessage(), QStringLiteral("Found 2 reachable"));
  EXPECT_EQ(c->errorMessage(), std::nullopt);
  EXPECT_EQ(net.asked.first().ports, QList<int>{80});
  EXPECT_EQ(net.asked.first().timeout, milliseconds(400));
  EXPECT_EQ(ips(c->visibleHosts()), (QStringList{QStringLiteral("127.0.0.3"), QStringLiteral("127.0.0.9")}));
  const ScannedHostPtr nine = c->visibleHosts()[1];
  EXPECT_EQ(nine->httpTitle, QStringLiteral("Page of 127.0.0.9"));
  EXPECT_EQ(nine->macAddress, QStringLiteral("02:00:00:00:00:01"));
  EXPECT_TRUE(nine->lastSeen);
  EXPECT_EQ(c->visibleHosts()[0]->existingDeviceTag, QStringLiteral("Known"));
  ASSERT_EQ(net.saved.size(), 1);
  EXPECT_EQ(net.saved[0].first, (QStringList{QStringLiteral("127.0.0.3"), QStringLiteral("127.0.0.9")}));
  EXPECT_EQ(net.saved[0].second, QStringList{QStringLiteral("127.0.0.9")});
  EXPECT_EQ(c->switchCandidateIps(), QStringList{QStringLiteral("127.0.0.9")});
  c->setFilter(ScanResultsFilter::all);
  EXPECT_EQ(c->visibleHosts().size(), 12);
  c->setFilter(ScanResultsFilter::inList);
  EXPECT_EQ(ips(c->visibleHosts()), QStringList{QStringLiteral("127.0.0.3")});
}

TEST_F(ScannerControllerTest, SingularMessagesAndAutoEnrichOff) {
  net.alive = {QStringLiteral("127.0.0.4")};
  auto c = make();
  c->setAutoEnrich(false);
  c->setStartIp(QStringLiteral("127.0.0.4"));
  c->setEndIp(QStringLiteral("127.0.0.4"));
  QStringList statuses;
  QObject::connect(c.get(), &NetworkScannerController::changed, [&] { statuses << c->statusMessage().value_or(QString()); });
  run(c->startScan());
  EXPECT_TRUE(statuses.contains(QStringLiteral("Probing 1 address…")));
  EXPECT_EQ(c->statusMessage(), QStringLiteral("Found 1 reachable — use Enrich details for ports and web info"));
  EXPECT_FALSE(c->visibleHosts()[0]->enrichmentAttempted);
  EXPECT_TRUE(c->canEnrichDetails());
  statuses.clear();
  run(c->enrichDiscoveredHosts());
  EXPECT_TRUE(statuses.contains(QStringLiteral("Enriching 1 reachable host…")));
  EXPECT_EQ(c->statusMessage(), QStringLiteral("Enrichment complete · 1 reachable"));
  EXPECT_EQ(c->visibleHosts()[0]->httpTitle, QStringLiteral("Page of 127.0.0.4"));
  run(c->enrichDiscoveredHosts());
  EXPECT_EQ(c->statusMessage(), QStringLiteral("No reachable hosts need enrichment"));
}

TEST_F(ScannerControllerTest, ASecondScanKeepsSilentRowsAsLastSeen) {
  net.alive = {QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.5")};
  auto c = make();
  c->setEndIp(QStringLiteral("127.0.0.6"));
  run(c->startScan());
  net.alive = {QStringLiteral("127.0.0.5")};
  run(c->startScan());
  EXPECT_EQ(c->aliveCount(), 1);
  EXPECT_EQ(c->staleCount(), 1);
  // The confirmed row first, then the last-seen one with its details.
  EXPECT_EQ(ips(c->visibleHosts()), (QStringList{QStringLiteral("127.0.0.5"), QStringLiteral("127.0.0.2")}));
  const ScannedHostPtr old = c->visibleHosts()[1];
  EXPECT_TRUE(old->stale);
  EXPECT_EQ(old->httpTitle, QStringLiteral("Page of 127.0.0.2"));
  EXPECT_EQ(c->hosts().size(), 6);
  c->clearStaleEntries();
  EXPECT_EQ(c->statusMessage(), QStringLiteral("Last-seen entries cleared"));
  EXPECT_EQ(c->hosts().size(), 5);
}

// A factory address that never answered carries its catalog tag, but no scan
// saw a host there: a later scan must not list it as last seen.
TEST_F(ScannerControllerTest, ASilentFactoryAddressIsNeverLastSeen) {
  // One host answers, so both the sweep's and the batch's enrichment run.
  net.alive = {QStringLiteral("127.0.0.63")};
  ScannerControllerEnv e = net.env();
  e.enrichment.targets = QList<TargetSweepProfile>{{QStringLiteral("bench"), QStringLiteral("Bench encoder"), {}, {}, {},
                                                    {QStringLiteral("127.0.0.61"), QStringLiteral("127.0.0.62")},
                                                    {QStringLiteral("709")}, {}}};
  for (ScanTuningProfile profile : {ScanTuningProfile::fast, ScanTuningProfile::thorough}) {
    SCOPED_TRACE(profile == ScanTuningProfile::fast ? "enrich during the sweep" : "enrich after the sweep");
    NetworkScannerController c(e);
    run(c.initialize());
    c.setScanProfile(profile);
    c.setStartIp(QStringLiteral("127.0.0.61"));
    c.setEndIp(QStringLiteral("127.0.0.63"));
    run(c.startScan());
    ASSERT_EQ(c.hosts().size(), 3);
    EXPECT_EQ(c.hosts()[0]->catalogMatches, QStringList{QStringLiteral("Bench encoder")});
    run(c.startScan());
    EXPECT_EQ(c.aliveCount(), 1);
    EXPECT_EQ(c.staleCount(), 0);
    EXPECT_EQ(ips(c.visibleHosts()), QStringList{QStringLiteral("127.0.0.63")});
    for (const ScannedHostPtr& h : c.hosts()) EXPECT_FALSE(h->stale) << h->ip.toStdString();
  }
}

TEST_F(ScannerControllerTest, CancelKeepsRowsEndsProbingAndSavesTheSession) {
  net.alive = {QStringLiteral("127.0.0.1")};
  auto c = make();
  NetworkScannerController* raw = c.get();
  net.onProbe = [&](const QString& host) {
    if (host == QStringLiteral("127.0.0.60")) raw->cancelScan();
  };
  run(c->startScan());
  EXPECT_FALSE(c->isScanning());
  EXPECT_EQ(c->statusMessage(), QStringLiteral("Scan stopped · 1 reachable"));
  EXPECT_EQ(c->probingCount(), 0);
  EXPECT_LT(c->hosts().size(), 254);
  EXPECT_GE(c->hosts().size(), 48);
  EXPECT_EQ(net.saved.size(), 1);
  EXPECT_EQ(c->aliveCount(), 1);
}

TEST_F(ScannerControllerTest, AScanErrorEndsTheRunAndShowsTheMessage) {
  net.alive = {QStringLiteral("127.0.0.1")};
  net.failOn = QStringLiteral("127.0.0.2");
  auto c = make();
  c->setEndIp(QStringLiteral("127.0.0.100"));
  run(c->startScan());
  EXPECT_FALSE(c->isScanning());
  EXPECT_EQ(c->phase(), ScanPhase::idle);
  EXPECT_EQ(c->errorMessage(), QStringLiteral("probe failed"));
  // Rows found before the error stay.
  EXPECT_EQ(c->aliveCount(), 1);
  c->dismissError();
  EXPECT_EQ(c->errorMessage(), std::nullopt);
}

TEST_F(ScannerControllerTest, MarkingFillsTheSuggestedProductAndImportRefusesUsedAddresses) {
  store(QStringLiteral("Taken"), QStringLiteral("192.168.1.12"));
  net.alive = {QStringLiteral("192.168.1.11"), QStringLiteral("192.168.1.12"), QStringLiteral("192.168.1.13")};
  auto c = make();
  EXPECT_EQ(run(c->importMarked()), std::nullopt);
  EXPECT_EQ(c->errorMessage(), QString::fromUtf8(kNothingImportable));
  c->selectTargetProfile(QStringLiteral("kx709-834-default-subnet"));
  c->setStartIp(QStringLiteral("192.168.1.11"));
  c->setEndIp(QStringLiteral("192.168.1.13"));
  run(c->startScan());
  ASSERT_EQ(c->aliveCount(), 3);
  const ScannedHostPtr a = c->hosts()[0];
  const ScannedHostPtr b = c->hosts()[1];
  const ScannedHostPtr third = c->hosts()[2];
  c->toggleManaged(a, true);
  EXPECT_EQ(a->suggestedKxId, QStringLiteral("709"));
  EXPECT_EQ(a->tag, QStringLiteral("KX-709-11"));
  // A row in the list cannot be imported; mark it anyway with a product.
  c->setHostProduct(third, *c->suggestedProductForHost(a));
  c->setHostTag(third, QStringLiteral("KX-709-11"));
  const auto result = run(c->importMarked());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->imported, 1);
  EXPECT_EQ(result->failed, 1);
  EXPECT_EQ(c->statusMessage(), QStringLiteral("Imported 1, skipped 0, failed 1"));
  EXPECT_EQ(c->errorMessage(), QStringLiteral("192.168.1.13: Tag \"KX-709-11\" already exists"));
  EXPECT_EQ(a->existingDeviceTag, QStringLiteral("KX-709-11"));
  EXPECT_FALSE(a->managed);
  EXPECT_EQ(b->existingDeviceTag, QStringLiteral("Taken"));
  EXPECT_TRUE(third->managed);
}

TEST_F(ScannerControllerTest, TheSweepEndsMatchingAgainstTheGivenTargetTable) {
  net.alive = {QStringLiteral("127.0.0.61"), QStringLiteral("127.0.0.62")};
  ScannerControllerEnv e = net.env();
  e.enrichment.targets = QList<TargetSweepProfile>{{QStringLiteral("bench"), QStringLiteral("Bench encoder"), {}, {}, {},
                                                    {QStringLiteral("127.0.0.61")}, {QStringLiteral("709")}, {}}};
  NetworkScannerController c(e);
  run(c.initialize());
  c.setStartIp(QStringLiteral("127.0.0.61"));
  c.setEndIp(QStringLiteral("127.0.0.62"));
  run(c.startScan());
  ASSERT_EQ(c.hosts().size(), 2);
  EXPECT_EQ(c.hosts()[0]->catalogMatches, QStringList{QStringLiteral("Bench encoder")});
  EXPECT_EQ(c.hosts()[0]->suggestedKxId, QStringLiteral("709"));
  EXPECT_TRUE(c.hosts()[1]->catalogMatches.isEmpty());
}

TEST_F(ScannerControllerTest, ImportGivesRowsWithoutAPasswordTheDefaultOfTheSettings) {
  StoredSecrets::writePreference(QString::fromLatin1(AppDataKeys::kDefaultDevicePassword), QStringLiteral("from-setting"));
  net.alive = {QStringLiteral("127.0.0.41"), QStringLiteral("127.0.0.42")};
  auto c = make();
  c->setStartIp(QStringLiteral("127.0.0.41"));
  c->setEndIp(QStringLiteral("127.0.0.42"));
  run(c->startScan());
  ASSERT_EQ(c->hosts().size(), 2);
  const ScannedHostPtr blank = c->hosts()[0];
  const ScannedHostPtr typed = c->hosts()[1];
  c->setHostProduct(blank, c->products().first());
  c->setHostProduct(typed, c->products().first());
  c->setHostCredentials(typed, std::nullopt, QStringLiteral("typed"));
  const auto result = run(c->importMarked());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->imported, 2);
  QHash<QString, QString> passwords;
  for (const DeviceItem& d : DeviceData::allDevices()) passwords.insert(d.ipaddr, d.password.value_or(QString()));
  EXPECT_EQ(passwords.value(QStringLiteral("127.0.0.41")), QStringLiteral("from-setting"));
  EXPECT_EQ(passwords.value(QStringLiteral("127.0.0.42")), QStringLiteral("typed"));
  // The scanner's own row is left as the user saw it.
  EXPECT_TRUE(blank->password.isEmpty());
}

TEST_F(ScannerControllerTest, PageViewsFollowTheControllerState) {
  net.alive = {QStringLiteral("127.0.0.51"), QStringLiteral("127.0.0.52")};
  auto c = make();
  ScannerActionRow row = ScannerActionRow::of(*c);
  EXPECT_FALSE(row.scanning);
  EXPECT_FALSE(row.showEnrich);
  EXPECT_TRUE(row.startEnabled);
  EXPECT_EQ(row.importLabel, QStringLiteral("Import (0)"));
  EXPECT_FALSE(row.importEnabled);
  EXPECT_FALSE(ResultsToolbarState::of(*c).shown);
  EXPECT_EQ(liveStats(*c), (QList<LiveStat>{{LiveStatKind::alive, "0 alive"}, {LiveStatKind::autoEnrich, "Auto enrich"}}));

  c->setAutoEnrich(false);
  c->setStartIp(QStringLiteral("127.0.0.51"));
  c->setEndIp(QStringLiteral("127.0.0.53"));
  run(c->startScan());
  row = ScannerActionRow::of(*c);
  EXPECT_TRUE(row.showEnrich);
  EXPECT_EQ(row.enrichLabel, QStringLiteral("Enrich (2)"));
  c->setHostProduct(c->hosts()[0], c->products().first());
  row = ScannerActionRow::of(*c);
  EXPECT_EQ(row.importLabel, QStringLiteral("Import (1)"));
  EXPECT_TRUE(row.importEnabled);
  ResultsToolbarState bar = ResultsToolbarState::of(*c);
  EXPECT_TRUE(bar.shown);
  EXPECT_EQ(bar.counts, QStringLiteral("2 alive · 0 last seen · 1 marked"));
  EXPECT_FALSE(bar.showClearLastSeen);
  EXPECT_TRUE(bar.showClearAll);

  // A second pass where .52 stays silent: seen mid-sweep, the run holds the
  // import and the clearing back; afterwards the silent row counts as last seen.
  net.alive.erase(QStringLiteral("127.0.0.52"));
  std::optional<ScannerActionRow> during;
  std::optional<ResultsToolbarState> duringBar;
  net.onProbe = [&](const QString& host) {
    if (host != QStringLiteral("127.0.0.53")) return;
    during = ScannerActionRow::of(*c);
    duringBar = ResultsToolbarState::of(*c);
  };
  run(c->startScan());
  ASSERT_TRUE(during && duringBar);
  EXPECT_TRUE(during->scanning);
  EXPECT_FALSE(during->stopping);
  EXPECT_FALSE(during->importEnabled);
  EXPECT_FALSE(during->showEnrich);
  EXPECT_FALSE(duringBar->showClearAll);
  EXPECT_FALSE(duringBar->clearLastSeenEnabled);
  EXPECT_TRUE(duringBar->counts.contains(QStringLiteral(" probing · ")));
  bar = ResultsToolbarState::of(*c);
  EXPECT_TRUE(bar.showClearLastSeen);
  EXPECT_TRUE(bar.clearLastSeenEnabled);
  EXPECT_EQ(liveStats(*c), (QList<LiveStat>{{LiveStatKind::alive, "1 alive"},
                                            {LiveStatKind::enrichManual, "Enrich manual"},
                                            {LiveStatKind::lastSeen, "1 last seen"}}));
}

TEST_F(ScannerControllerTest, AddWithEditorNeedsAProductAndFillsABlankTagFirst) {
  net.alive = {QStringLiteral("127.0.0.31")};
  auto c = make();
  c->setStartIp(QStringLiteral("127.0.0.31"));
  c->setEndIp(QStringLiteral("127.0.0.31"));
  run(c->startScan());
  ASSERT_EQ(c->hosts().size(), 1);
  const ScannedHostPtr h = c->hosts()[0];
  brelo::test::FakeAppShell shell;
  shell.autoClose = true;
  ScannerNavigation::addWithEditor(*c, h);
  EXPECT_TRUE(shell.pushes.isEmpty());
  const ProductItem chosen = c->products().first();
  c->setHostProduct(h, chosen);
  c->setHostTag(h, QStringLiteral("  "));
  ScannerNavigation::addWithEditor(*c, h);
  ASSERT_EQ(shell.pushes.size(), 1);
  const QString defaultTag = chosen.modelName + QStringLiteral("-31");
  EXPECT_EQ(h->tag, defaultTag);
  EXPECT_TRUE(h->managed);
  ASSERT_TRUE(shell.pushes[0].args.item);
  EXPECT_EQ(shell.pushes[0].args.item->tag, defaultTag);
  EXPECT_EQ(shell.pushes[0].args.item->ipaddr, QStringLiteral("127.0.0.31"));
  EXPECT_EQ(c->hosts().size(), 1);
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());
}

TEST_F(ScannerControllerTest, ProgressNotificationsAreThrottledAndRunEdgesForced) {
  net.alive = {};
  ScannerControllerEnv e = net.env();
  e.throttle = milliseconds(10000);
  NetworkScannerController c(e);
  run(c.initialize());
  const int before = c.notificationCount();
  run(c.startScan());
  // 254 addresses report twice and count progress; only the forced edges and
  // at most one timed flush get through a long throttle.
  EXPECT_LE(c.notificationCount() - before, 6);
  EXPECT_EQ(c.statusMessage(), QStringLiteral("No devices found"));
}

TEST_F(ScannerControllerTest, ClearAllResultsEmptiesTheSavedSession) {
  net.alive = {QStringLiteral("127.0.0.1")};
  auto c = make();
  c->setEndIp(QStringLiteral("127.0.0.2"));
  run(c->startScan());
  run(c->clearAllResults());
  EXPECT_TRUE(c->hosts().isEmpty());
  EXPECT_EQ(net.saved.last(), qMakePair(QStringList(), QStringList()));
  EXPECT_EQ(c->statusMessage(), QStringLiteral("Results cleared — next scan starts fresh"));
}

TEST_F(ScannerControllerTest, DisposeSilencesTheController) {
  auto c = make();
  QSignalSpy spy(c.get(), &NetworkScannerController::changed);
  c->dispose();
  c->setStartIp(QStringLiteral("127.0.0.1"));
  c->cancelScan();
  EXPECT_EQ(spy.count(), 0);
}

}  // namespace
}  // namespace network_scanner_controller_test
}  // namespace brelo::network_scanner
