#include "feature/tools/network_scanner/ui/network_scanner_page.h"

#include <set>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "common/async/async_latch.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "data/stored_secrets.h"
#include "feature/tools/network_scanner/ui/host_result_tile.h"
#include "feature/tools/network_scanner/ui/scanner_dialogs.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/shell/navigator_support.h"

namespace brelo::network_scanner {
namespace network_scanner_page_test {

namespace {

using brelo::test::run;
using brelo::test::waitUntil;
using std::chrono::milliseconds;

// Hosts without sockets: the listed addresses answer; a probe of `holdAt`
// waits until the gate opens, so a scan can be caught running.
struct PageNetwork {
  std::set<QString> alive;
  std::optional<QString> holdAt;
  AsyncLatch gate;
  std::function<void(const QString&)> onProbe;
  QList<QPair<QStringList, QStringList>> saved;

  ScannerControllerEnv env() {
    ScannerControllerEnv e = ScannerControllerEnv::standard();
    e.probe = [this](QString host, HostProbeOptions) -> QCoro::Task<HostProbeResult> {
      if (onProbe) onProbe(host);
      if (holdAt == host) co_await gate.wait();
      else co_await preciseSleep(milliseconds(0));
      if (alive.count(host)) co_return HostProbeResult{true, 3};
      co_return HostProbeResult::notReachable();
    };
    e.enrichment.portOpen = [this](QString a, int p, milliseconds) -> QCoro::Task<bool> { co_return alive.count(a) && p == 80; };
    e.enrichment.reverseLookup = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    e.enrichment.lookupMac = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    e.enrichment.httpMetadata = [](QString a, ScanRunOptions, bool, std::optional<int>) -> QCoro::Task<HttpMeta> {
      co_return HttpMeta{QStringLiteral("Web of ") + a, std::nullopt};
    };
    e.wifiAddress = [] { return std::optional<QString>(QStringLiteral("127.0.0.77")); };
    e.saveSession = [this](QStringList a, QStringList c) -> QCoro::Task<void> {
      saved << qMakePair(a, c);
      co_return;
    };
    e.drainCheck = milliseconds(5);
    return e;
  }
};

class NetworkScannerPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
  }
  void TearDown() override {
    page.reset();
    DeviceData::resetForTests();
  }
  void open(ScannerControllerEnv env, int width = 900) {
    page = std::make_unique<NetworkScannerPage>(std::move(env));
    page->resize(width, 900);
    page->show();
    ASSERT_TRUE(waitUntil([&] { return page->initialized(); }));
  }
  void open() { open(net.env()); }
  NetworkScannerController& c() { return *page->controller(); }
  void typeRange(const char* start, const char* end) {
    page->startField()->clear();
    QTest::keyClicks(page->startField(), QString::fromLatin1(start));
    page->endField()->clear();
    QTest::keyClicks(page->endField(), QString::fromLatin1(end));
  }
  void scan() {
    QTest::mouseClick(page->startButton(), Qt::LeftButton);
    // The click clears the status; the run ends with its own.
    ASSERT_TRUE(waitUntil([&] { return !c().isScanning() && c().statusMessage().has_value(); }));
  }
  QStringList tileIps() const {
    QStringList out;
    for (HostResultTile* t : page->tiles()) out << t->host()->ip;
    return out;
  }
  // The open dialog of the page, once it shows.
  ScannerChoiceDialog* dialog() {
    ScannerChoiceDialog* found = nullptr;
    waitUntil([&] {
      for (ScannerChoiceDialog* d : page->findChildren<ScannerChoiceDialog*>())
        if (d->isVisible()) found = d;
      return found != nullptr;
    });
    return found;
  }
  static QStringList labelTexts(QWidget* w) {
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>()) out << l->text();
    return out;
  }

  brelo::test::TempAppDirs dirs;
  PageNetwork net;
  std::unique_ptr<NetworkScannerPage> page;
};

TEST_F(NetworkScannerPageTest, OpensOnTheWifiSubnetWithNothingButTheConfiguration) {
  open();
  EXPECT_EQ(page->title(), QStringLiteral("Network IP Scanner"));
  EXPECT_EQ(page->startField()->text(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(page->endField()->text(), QStringLiteral("127.0.0.254"));
  EXPECT_FALSE(page->showsProgressFace());
  EXPECT_TRUE(labelTexts(page.get()).contains(QStringLiteral(
      "Scan for reachable hosts on your LAN or a documented factory subnet, tag them as managed devices, and import into "
      "your device list.")));
  EXPECT_EQ(page->statusText(), QStringLiteral("Using Wi‑Fi subnet from 127.0.0.77"));
  EXPECT_TRUE(page->errorText().isEmpty());
  EXPECT_FALSE(page->showsResultsToolbar());
  EXPECT_TRUE(page->tiles().isEmpty());
  EXPECT_EQ(page->sweepDescriptionText(), QStringLiteral("Faster sweep (HTTP port 80); enriches hosts as they are found"));
  EXPECT_EQ(page->reachabilityText(), QStringLiteral("Reachability: TCP ports 80."));
  EXPECT_TRUE(page->setupBannerText().isEmpty());
  EXPECT_EQ(page->phaseLabel(), QString());
  ASSERT_TRUE(page->startButton());
  EXPECT_TRUE(page->startButton()->isEnabled());
  EXPECT_EQ(page->stopButton(), nullptr);
  EXPECT_EQ(page->enrichButton(), nullptr);
  ASSERT_TRUE(page->importButton());
  EXPECT_EQ(page->importButton()->text(), QStringLiteral("Import (0)"));
  EXPECT_FALSE(page->importButton()->isEnabled());
  // Choosing the profile: the thorough sweep, and auto-enrich off.
  QTest::mouseClick(page->tuningSegment(ScanTuningProfile::thorough), Qt::LeftButton);
  EXPECT_EQ(c().scanProfile(), ScanTuningProfile::thorough);
  page->autoEnrichSwitch()->click();
  EXPECT_FALSE(c().autoEnrich());
  EXPECT_EQ(page->sweepDescriptionText(),
            QStringLiteral("Slower sweep; full port and HTTP pass after the range completes · use Enrich after scan"));
}

TEST_F(NetworkScannerPageTest, TargetsFillTheRangeAndTypingMakesItCustom) {
  open();
  const int target = page->targetBox()->findData(QStringLiteral("kx709-834-key-addresses"));
  ASSERT_GE(target, 0);
  page->targetBox()->setCurrentIndex(target);
  Q_EMIT page->targetBox()->activated(target);
  ASSERT_TRUE(waitUntil([&] { return page->startField()->text() == QStringLiteral("192.168.1.11"); }));
  EXPECT_EQ(page->endField()->text(), QStringLiteral("192.168.1.12"));
  EXPECT_EQ(page->statusText(), QStringLiteral("Target: KX-709 / KX-834 factory IPs only"));
  ASSERT_TRUE(c().activeTargetProfile());
  const QString banner = page->setupBannerText();
  EXPECT_TRUE(banner.startsWith(c().activeTargetProfile()->setupHint)) << banner.toStdString();
  EXPECT_TRUE(banner.contains(QStringLiteral("Known factory addresses: 192.168.1.11"))) << banner.toStdString();
  EXPECT_TRUE(labelTexts(page.get()).contains(QStringLiteral("Integrator setup required")));

  QTest::keyClicks(page->endField(), QStringLiteral("0"));
  EXPECT_EQ(c().endIp(), QStringLiteral("192.168.1.120"));
  EXPECT_EQ(c().targetProfileId(), QStringLiteral("custom-range"));
  EXPECT_EQ(page->targetBox()->currentIndex(), -1);
  EXPECT_EQ(page->targetBox()->placeholderText(), QStringLiteral("Custom"));
  EXPECT_TRUE(page->setupBannerText().isEmpty());

  const int wifi = page->targetBox()->findData(QStringLiteral("local-wifi"));
  ASSERT_GE(wifi, 0);
  Q_EMIT page->targetBox()->activated(wifi);
  ASSERT_TRUE(waitUntil([&] { return page->startField()->text() == QStringLiteral("127.0.0.1"); }));
  EXPECT_EQ(page->targetBox()->currentIndex(), wifi);
  EXPECT_TRUE(page->setupBannerText().isEmpty());
  typeRange("127.0.0.5", "127.0.0.6");
  QTest::mouseClick(page->useWifiButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return page->endField()->text() == QStringLiteral("127.0.0.254"); }));
  EXPECT_EQ(page->startField()->text(), QStringLiteral("127.0.0.1"));
}

TEST_F(NetworkScannerPageTest, TheSweepRowIsCompactBelow620Pixels) {
  open(net.env(), 500);
  ASSERT_TRUE(waitUntil([&] { return page->compactSweepRow(); }));
  EXPECT_EQ(page->targetLabel()->label(), QStringLiteral("Target"));
  EXPECT_TRUE(page->tuningSegment(ScanTuningProfile::fast)->text().isEmpty());
  EXPECT_EQ(page->tuningSegment(ScanTuningProfile::fast)->toolTip(),
            QStringLiteral("Speed — Faster sweep (HTTP port 80); enriches hosts as they are found"));
  EXPECT_EQ(page->autoEnrichSwitch()->toolTip(), QStringLiteral("Enrich details after scan"));
  page->autoEnrichSwitch()->click();
  EXPECT_EQ(page->autoEnrichSwitch()->toolTip(), QStringLiteral("Enrich off — use Enrich button after scan"));
  page->resize(900, 900);
  ASSERT_TRUE(waitUntil([&] { return !page->compactSweepRow(); }));
  EXPECT_EQ(page->targetLabel()->label(), QStringLiteral("Sweep profile"));
  EXPECT_EQ(page->tuningSegment(ScanTuningProfile::thorough)->text(), QStringLiteral("Depth"));
}

TEST_F(NetworkScannerPageTest, AnInvalidRangeShowsTheErrorUntilDismissed) {
  open();
  typeRange("192.168.1.10", "192.168.1.9");
  QTest::mouseClick(page->startButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !page->errorText().isEmpty(); }));
  EXPECT_EQ(page->errorText(), QStringLiteral("Enter a valid IP range (max 1025 addresses)."));
  EXPECT_FALSE(c().isScanning());
  QTest::mouseClick(page->dismissButton(), Qt::LeftButton);
  EXPECT_TRUE(page->errorText().isEmpty());
}

TEST_F(NetworkScannerPageTest, ARunningScanShowsProgressThenTheResults) {
  net.alive = {QStringLiteral("127.0.0.3"), QStringLiteral("127.0.0.9")};
  // Only the forced notifications reach the page: what it shows is exact.
  ScannerControllerEnv env = net.env();
  env.throttle = milliseconds(60000);
  open(env);
  typeRange("127.0.0.1", "127.0.0.12");
  net.holdAt = QStringLiteral("127.0.0.1");
  QTest::mouseClick(page->startButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return c().isScanning() && page->showsProgressFace(); }));
  EXPECT_EQ(page->waitingHintText(), QStringLiteral("Reachable hosts will appear here as they respond."));
  EXPECT_TRUE(page->phaseLabel().startsWith(QStringLiteral("Probing subnet · 0/12 · 0 alive · "))) << page->phaseLabel().toStdString();
  EXPECT_EQ(page->liveStatTexts(), (QStringList{"0 alive", "Auto enrich"}));
  EXPECT_EQ(page->startButton(), nullptr);
  EXPECT_EQ(page->enrichButton(), nullptr);
  ASSERT_TRUE(page->stopButton());
  EXPECT_EQ(page->stopButton()->text(), QStringLiteral("Stop scan"));
  EXPECT_FALSE(page->importButton()->isEnabled());
  EXPECT_FALSE(page->autoEnrichSwitch()->isEnabled());
  EXPECT_TRUE(page->statusText().isEmpty()) << "no status line while scanning";
  net.gate.open();
  ASSERT_TRUE(waitUntil([&] { return !c().isScanning(); }));
  EXPECT_FALSE(page->showsProgressFace());
  EXPECT_EQ(page->statusText(), QStringLiteral("Found 2 reachable"));
  EXPECT_TRUE(page->waitingHintText().isEmpty());
  ASSERT_TRUE(page->showsResultsToolbar());
  EXPECT_EQ(page->countsText(), QStringLiteral("2 alive · 0 last seen · 0 marked"));
  EXPECT_EQ(tileIps(), (QStringList{"127.0.0.3", "127.0.0.9"}));
  EXPECT_EQ(page->tileFor(QStringLiteral("127.0.0.3"))->statusChip(), QStringLiteral("Reachable"));
  EXPECT_EQ(page->clearLastSeenButton(), nullptr);
  EXPECT_TRUE(page->clearAllButton());

  // Hosts present but none passing the filter: the toolbar stays, no tile.
  QTest::mouseClick(page->filterSegment(ScanResultsFilter::managed), Qt::LeftButton);
  EXPECT_EQ(c().filter(), ScanResultsFilter::managed);
  EXPECT_TRUE(page->showsResultsToolbar());
  EXPECT_TRUE(page->tiles().isEmpty());
  QTest::mouseClick(page->filterSegment(ScanResultsFilter::all), Qt::LeftButton);
  EXPECT_EQ(page->tiles().size(), 12);
}

TEST_F(NetworkScannerPageTest, StoppingReadsStoppingThenKeepsTheRows) {
  net.alive = {QStringLiteral("127.0.0.2")};
  open();
  typeRange("127.0.0.1", "127.0.0.40");
  net.holdAt = QStringLiteral("127.0.0.30");
  QTest::mouseClick(page->startButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return c().aliveCount() == 1 && page->stopButton() != nullptr; }));
  QTest::mouseClick(page->stopButton(), Qt::LeftButton);
  ASSERT_TRUE(page->stopButton());
  EXPECT_EQ(page->stopButton()->text(), QStringLiteral("Stopping…"));
  EXPECT_FALSE(page->stopButton()->isEnabled());
  net.gate.open();
  ASSERT_TRUE(waitUntil([&] { return !c().isScanning(); }));
  EXPECT_EQ(page->statusText(), QStringLiteral("Scan stopped · 1 reachable"));
  EXPECT_TRUE(tileIps().contains(QStringLiteral("127.0.0.2")));
  ASSERT_FALSE(net.saved.isEmpty());
  EXPECT_EQ(net.saved.last().first, QStringList{QStringLiteral("127.0.0.2")});
}

TEST_F(NetworkScannerPageTest, EnrichAfterAManualScan) {
  net.alive = {QStringLiteral("127.0.0.3"), QStringLiteral("127.0.0.4")};
  open();
  page->autoEnrichSwitch()->click();
  typeRange("127.0.0.3", "127.0.0.4");
  scan();
  EXPECT_EQ(page->statusText(), QStringLiteral("Found 2 reachable — use Enrich details for ports and web info"));
  ASSERT_TRUE(page->enrichButton());
  EXPECT_EQ(page->enrichButton()->text(), QStringLiteral("Enrich (2)"));
  QTest::mouseClick(page->enrichButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !c().isScanning() && page->statusText().startsWith("Enrichment"); }));
  EXPECT_EQ(page->statusText(), QStringLiteral("Enrichment complete · 2 reachable"));
  EXPECT_EQ(page->enrichButton(), nullptr);
  EXPECT_EQ(c().hosts()[0]->httpTitle, QStringLiteral("Web of 127.0.0.3"));
}

// Esc on a tile's product list closes the list and leaves the scanner open.
TEST_F(NetworkScannerPageTest, EscapeClosesTheProductListAndNotThePage) {
  net.alive = {QStringLiteral("127.0.0.5")};
  Navigator nav;
  nav.setRoutes({{"/", [] { return new Page; }}});
  nav.resize(900, 900);
  nav.show();
  nav.activateWindow();
  ASSERT_TRUE(waitUntil([&] { return nav.isActiveWindow(); }));
  auto home = nav.pushNamed(QStringLiteral("/"), {});
  auto* scanner = new NetworkScannerPage(net.env());
  auto outcome = std::make_shared<brelo::test::PushOutcome>();
  auto pushed = brelo::test::followPush(nav.pushPage(scanner), outcome);
  // The navigator owns the page: the fixture only borrows it.
  page.reset(scanner);
  struct Borrowed {
    std::unique_ptr<NetworkScannerPage>& held;
    ~Borrowed() { (void)held.release(); }
  } borrowed{page};
  ASSERT_TRUE(waitUntil([&] { return page->initialized(); }));
  typeRange("127.0.0.5", "127.0.0.5");
  scan();
  HostResultTile* tile = page->tileFor(QStringLiteral("127.0.0.5"));
  ASSERT_TRUE(tile);
  tile->managedSwitch()->click();
  QComboBox* products = tile->productBox();
  ASSERT_TRUE(products->isVisible());
  products->showPopup();
  ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
  // As a key press comes: through the list's window.
  QWidget* list = QApplication::activePopupWidget();
  ASSERT_TRUE(list->windowHandle());
  QTest::keyClick(list->windowHandle(), Qt::Key_Escape);
  EXPECT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
  EXPECT_EQ(nav.currentPage(), scanner);
  EXPECT_FALSE(outcome->done);
}

TEST_F(NetworkScannerPageTest, ImportAsksWithTheReviewAndOnlyImportCounts) {
  StoredSecrets::writePreference(QString::fromLatin1(AppDataKeys::kDefaultDevicePassword), QStringLiteral("site-pass"));
  net.alive = {QStringLiteral("127.0.0.5")};
  open();
  typeRange("127.0.0.5", "127.0.0.5");
  scan();
  HostResultTile* tile = page->tileFor(QStringLiteral("127.0.0.5"));
  ASSERT_TRUE(tile);
  tile->managedSwitch()->click();
  ASSERT_TRUE(c().hosts()[0]->managed);
  tile->productBox()->setCurrentIndex(0);
  const ProductItem product = c().products()[0];
  EXPECT_EQ(tile->tagField()->text(), product.modelName + QStringLiteral("-5"));
  ASSERT_TRUE(page->importButton()->isEnabled());
  EXPECT_EQ(page->importButton()->text(), QStringLiteral("Import (1)"));

  QTest::mouseClick(page->importButton(), Qt::LeftButton);
  ScannerChoiceDialog* review = dialog();
  ASSERT_TRUE(review);
  EXPECT_EQ(review->title(), QStringLiteral("Import devices?"));
  const QStringList texts = labelTexts(review);
  EXPECT_TRUE(texts.contains(QStringLiteral("This device will be added to your home device list:")));
  EXPECT_TRUE(texts.contains(product.modelName + QStringLiteral("-5")));
  EXPECT_TRUE(texts.contains(product.modelName + QStringLiteral(" (") + product.kxId + QStringLiteral(")")));
  EXPECT_TRUE(texts.contains(QStringLiteral("127.0.0.5 · admin")));
  EXPECT_EQ(review->noButton()->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(review->yesButton()->text(), QStringLiteral("Import"));
  review->reject();
  ASSERT_TRUE(waitUntil([&] { return page->findChildren<ScannerChoiceDialog*>().isEmpty(); }));
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());

  QTest::mouseClick(page->importButton(), Qt::LeftButton);
  review = dialog();
  ASSERT_TRUE(review);
  QTest::mouseClick(review->yesButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return page->statusText() == QStringLiteral("Imported 1, skipped 0, failed 0"); }));
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(DeviceData::allDevices()[0].password, QStringLiteral("site-pass"));
  EXPECT_EQ(page->tileFor(QStringLiteral("127.0.0.5"))->statusChip(), QStringLiteral("In list"));
  EXPECT_EQ(page->importButton()->text(), QStringLiteral("Import (0)"));
}

TEST_F(NetworkScannerPageTest, ClearAllAsksWithTheCountsAndOnlyClearAllClears) {
  net.alive = {QStringLiteral("127.0.0.6")};
  open();
  typeRange("127.0.0.6", "127.0.0.6");
  scan();
  ASSERT_TRUE(page->clearAllButton());
  QTest::mouseClick(page->clearAllButton(), Qt::LeftButton);
  ScannerChoiceDialog* ask = dialog();
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->title(), QStringLiteral("Clear all scan results?"));
  EXPECT_TRUE(labelTexts(ask).contains(QStringLiteral(
      "Remove all 1 cached host and reset AV provisioning suggestions from this scanner. Your device list is not affected.")));
  QTest::mouseClick(ask->noButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return page->findChildren<ScannerChoiceDialog*>().isEmpty(); }));
  EXPECT_EQ(c().hosts().size(), 1);
  QTest::mouseClick(page->clearAllButton(), Qt::LeftButton);
  ask = dialog();
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->yesButton()->text(), QStringLiteral("Clear all"));
  QTest::mouseClick(ask->yesButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return c().hosts().isEmpty(); }));
  EXPECT_EQ(page->statusText(), QStringLiteral("Results cleared — next scan starts fresh"));
  EXPECT_FALSE(page->showsResultsToolbar());
  EXPECT_TRUE(page->tiles().isEmpty());
  EXPECT_EQ(net.saved.last(), qMakePair(QStringList(), QStringList()));
}

TEST_F(NetworkScannerPageTest, LastSeenRowsCanBeClearedOnceTheScanEnds) {
  net.alive = {QStringLiteral("127.0.0.7"), QStringLiteral("127.0.0.8")};
  open();
  typeRange("127.0.0.7", "127.0.0.8");
  scan();
  net.alive.erase(QStringLiteral("127.0.0.8"));
  scan();
  EXPECT_EQ(page->countsText(), QStringLiteral("1 alive · 1 last seen · 0 marked"));
  EXPECT_EQ(tileIps(), (QStringList{"127.0.0.7", "127.0.0.8"}));
  EXPECT_EQ(page->tileFor(QStringLiteral("127.0.0.8"))->statusChip(), QStringLiteral("Last seen"));
  ASSERT_TRUE(page->clearLastSeenButton());
  EXPECT_TRUE(page->clearLastSeenButton()->isEnabled());
  QTest::mouseClick(page->clearLastSeenButton(), Qt::LeftButton);
  EXPECT_EQ(tileIps(), QStringList{QStringLiteral("127.0.0.7")});
  EXPECT_EQ(page->statusText(), QStringLiteral("Last-seen entries cleared"));
  EXPECT_EQ(page->clearLastSeenButton(), nullptr);
}

TEST_F(NetworkScannerPageTest, LeavingDuringAScanAsksAndLeaveStopsIt) {
  open();
  EXPECT_TRUE(run(page->mayLeave())) << "idle: no question";
  typeRange("127.0.0.1", "127.0.0.20");
  net.holdAt = QStringLiteral("127.0.0.10");
  QTest::mouseClick(page->startButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return c().isScanning(); }));

  std::optional<bool> answer;
  const auto ask = [&]() -> QCoro::Task<void> {
    auto leaving = page->mayLeave();
    answer = co_await std::move(leaving);
  };
  startDetached(ask(), QStringLiteral("leave"));
  ScannerChoiceDialog* leave = dialog();
  ASSERT_TRUE(leave);
  EXPECT_EQ(leave->title(), QStringLiteral("Leave scanner?"));
  EXPECT_TRUE(labelTexts(leave).contains(QStringLiteral("A scan is in progress. Stop and leave? Partial results are kept.")));
  EXPECT_EQ(leave->noButton()->text(), QStringLiteral("Stay"));
  QTest::mouseClick(leave->noButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
  EXPECT_FALSE(*answer);
  EXPECT_TRUE(c().isScanning());

  answer.reset();
  startDetached(ask(), QStringLiteral("leave"));
  leave = dialog();
  ASSERT_TRUE(leave);
  EXPECT_EQ(leave->yesButton()->text(), QStringLiteral("Leave"));
  QTest::mouseClick(leave->yesButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
  EXPECT_TRUE(*answer);
  EXPECT_TRUE(c().stopRequested());
  net.gate.open();
  ASSERT_TRUE(waitUntil([&] { return !c().isScanning(); }));
  EXPECT_FALSE(net.saved.isEmpty()) << "a stopped scan saves its session";
}

TEST_F(NetworkScannerPageTest, LeavingDuringAnImportAsksAndLeaveLetsItFinish) {
  net.alive = {QStringLiteral("127.0.0.9")};
  AsyncLatch importGate;
  int imports = 0;
  ScannerControllerEnv env = net.env();
  env.importDrafts = [&](QList<DeviceImportDraft> drafts) -> QCoro::Task<DeviceImportResult> {
    ++imports;
    co_await importGate.wait();
    auto importing = DeviceListImporter::importDrafts(std::move(drafts));
    co_return co_await std::move(importing);
  };
  open(env);
  typeRange("127.0.0.9", "127.0.0.9");
  scan();
  c().setHostProduct(c().hosts()[0], c().products()[0]);
  QTest::mouseClick(page->importButton(), Qt::LeftButton);
  ScannerChoiceDialog* review = dialog();
  ASSERT_TRUE(review);
  QTest::mouseClick(review->yesButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return c().isImporting(); }));
  EXPECT_TRUE(page->importBusy());
  EXPECT_EQ(page->importButton(), nullptr);
  ASSERT_TRUE(page->startButton());
  EXPECT_FALSE(page->startButton()->isEnabled());

  std::optional<bool> answer;
  const auto ask = [&]() -> QCoro::Task<void> {
    auto leaving = page->mayLeave();
    answer = co_await std::move(leaving);
  };
  startDetached(ask(), QStringLiteral("leave"));
  ScannerChoiceDialog* leave = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    for (ScannerChoiceDialog* d : page->findChildren<ScannerChoiceDialog*>())
      if (d->isVisible() && d->title() == QStringLiteral("Leave scanner?")) leave = d;
    return leave != nullptr;
  }));
  EXPECT_TRUE(labelTexts(leave).contains(QStringLiteral("Import is in progress. Leave anyway?")));
  QTest::mouseClick(leave->yesButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
  EXPECT_TRUE(*answer);
  // Leaving does not stop the import.
  importGate.open();
  ASSERT_TRUE(waitUntil([&] { return !c().isImporting(); }));
  EXPECT_EQ(imports, 1);
  EXPECT_EQ(DeviceData::allDevices().size(), 1);
}

TEST_F(NetworkScannerPageTest, TilesAreBuiltAsTheListScrolls) {
  for (int i = 1; i <= 80; ++i) net.alive.insert(QStringLiteral("127.0.0.%1").arg(i));
  open(net.env(), 700);
  page->resize(700, 600);
  page->autoEnrichSwitch()->click();
  typeRange("127.0.0.1", "127.0.0.80");
  scan();
  ASSERT_EQ(c().visibleHosts().size(), 80);
  const int first = int(page->tiles().size());
  EXPECT_LT(first, 80);
  EXPECT_GT(first, 0);
  EXPECT_EQ(page->tiles()[0]->host()->ip, QStringLiteral("127.0.0.1"));
  auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("scannerScroll"));
  ASSERT_TRUE(scroll);
  ASSERT_TRUE(waitUntil([&] {
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    return page->tiles().size() == 80;
  }));
  EXPECT_EQ(page->tiles().last()->host()->ip, QStringLiteral("127.0.0.80"));
}

}  // namespace
}  // namespace network_scanner_page_test
}  // namespace brelo::network_scanner
