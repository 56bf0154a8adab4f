// The scanner as the installer reaches it: Tools, then the scanner, a sweep
// of a loopback /24 (127.0.47.0/24, clear of the other tests' sweeps) with
// listeners enriched for real, the import and the two ways out (the
// add-device editor and the provisioning wizard).
#include <set>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "data/stored_secrets.h"
#include "fakes/http_fake.h"
#include "fakes/tcp_line_fake.h"
#include "fakes/tls_http_fake.h"
#include "feature/tools/network_scanner/scanner/host_probe.h"
#include "feature/tools/network_scanner/ui/host_result_tile.h"
#include "feature/tools/network_scanner/ui/network_scanner_page.h"
#include "feature/tools/network_scanner/ui/scanner_dialogs.h"
#include "feature/tools/ui/tools_hub_page.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/shell/navigator.h"

namespace brelo::network_scanner {
namespace scanner_flow_test {

namespace {

using brelo::test::run;
using brelo::test::waitUntil;

// The shell of the window, over a real navigator.
class FlowShell : public brelo::test::FakeAppShell {
 public:
  explicit FlowShell(Navigator& nav) : m_nav(nav) {}
  QCoro::Task<RouteResult> pushNamed(QString name, RouteArgs args) override {
    pushes.push_back({normalizedRouteName(name), args});
    auto pushing = m_nav.pushNamed(name, args);
    co_return co_await std::move(pushing);
  }
  QString currentRouteName() const override { return m_nav.currentRouteName(); }

 private:
  Navigator& m_nav;
};

// Stands in for the pages the scanner opens; keeps what it was given.
class FlowRouteStub : public Page {
 public:
  void start(const RouteArgs& args) override { received = args; }
  RouteArgs received;
};

brelo::test::HttpFakeResponse webPage(const char* title) {
  return brelo::test::HttpFakeResponse::text(200, QByteArray("<html><title>") + title + "</title></html>", "text/html")
      .withHeader("Server", "bench-httpd");
}

QString allText(QWidget* w) {
  QStringList out;
  for (QLabel* l : w->findChildren<QLabel*>()) out << l->text();
  return out.join(QLatin1Char('\n'));
}

class ScannerFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    run(ProductData::getAllProduct());
  }
  void TearDown() override { DeviceData::resetForTests(); }

  ScannerControllerEnv env() {
    ScannerControllerEnv e = ScannerControllerEnv::standard();
    // Only the listeners' addresses are probed on the wire; the rest of the
    // subnet is silent.
    e.probe = [this](QString host, HostProbeOptions o) -> QCoro::Task<HostProbeResult> {
      if (!listeners.count(host)) co_return HostProbeResult::notReachable();
      auto probing = HostProbe::probe(host, o);
      co_return co_await std::move(probing);
    };
    e.enrichment = EnrichmentIo::standard();
    e.enrichment.reverseLookup = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    e.enrichment.lookupMac = [](QString ip) -> QCoro::Task<std::optional<QString>> {
      co_return QStringLiteral("02:00:00:00:00:") + ip.section(QLatin1Char('.'), 3);
    };
    // A factory target moved to loopback.
    e.enrichment.targets = QList<TargetSweepProfile>{{QStringLiteral("bench"), QStringLiteral("Bench matrix"), {}, {}, {},
                                                      {QStringLiteral("127.0.47.21")}, {QStringLiteral("709")}, {}}};
    e.wifiAddress = [] { return std::optional<QString>(QStringLiteral("127.0.47.200")); };
    e.saveSession = [this](QStringList alive, QStringList) -> QCoro::Task<void> {
      savedAlive = alive;
      co_return;
    };
    return e;
  }

  brelo::test::TempAppDirs dirs;
  std::set<QString> listeners;
  QStringList savedAlive;
};

TEST_F(ScannerFlowTest, HubScannerSweepImportAndTheWaysOut) {
  StoredSecrets::writePreference(QString::fromLatin1(AppDataKeys::kDefaultDevicePassword), QStringLiteral("from-setting"));
  using brelo::test::HttpFake;
  HttpFake matrix(QHostAddress(QStringLiteral("127.0.47.21")), 80);
  HttpFake encoder(QHostAddress(QStringLiteral("127.0.47.22")), 80);
  HttpFake decoder(QHostAddress(QStringLiteral("127.0.47.23")), 80);
  HttpFake spare(QHostAddress(QStringLiteral("127.0.47.24")), 80);
  for (HttpFake* web : {&matrix, &encoder, &decoder, &spare}) {
    ASSERT_TRUE(web->listen());
    listeners.insert(web->host());
  }
  matrix.on("GET", QStringLiteral("/"), [](const auto&) { return webPage("Matrix Switch"); });
  encoder.on("GET", QStringLiteral("/"), [](const auto&) { return webPage("Encoder"); });
  decoder.on("GET", QStringLiteral("/"), [](const auto&) { return webPage("Decoder"); });
  spare.on("GET", QStringLiteral("/"), [](const auto&) { return webPage("Spare"); });
  brelo::test::TcpLineFake telnet(brelo::test::TcpLineFake::Mode::Silent);
  ASSERT_TRUE(telnet.listen(QHostAddress(QStringLiteral("127.0.47.21")), 23));
  telnet.setBanner("Welcome to the matrix\r\n");
  brelo::test::TlsHttpFake tls;
  ASSERT_TRUE(tls.listen(QHostAddress(QStringLiteral("127.0.47.22")), 443));
  brelo::test::TcpLineFake ssh(brelo::test::TcpLineFake::Mode::Silent);
  ASSERT_TRUE(ssh.listen(QHostAddress(QStringLiteral("127.0.47.23")), 22));
  ssh.setBanner("SSH-2.0-Bench\r\n");

  Navigator nav;
  nav.resize(800, 1000);
  nav.show();
  QList<NavigatorRoute> routes = {
      {QStringLiteral("/"), [] { return new Page; }},
      {QStringLiteral("/tools"), [] { return static_cast<Page*>(new tools::ToolsHubPage); }},
      {QStringLiteral("/tools/network-scanner"), [this] { return static_cast<Page*>(new NetworkScannerPage(env())); }},
      {QStringLiteral("/tools/av-bulk-provision"), [] { return static_cast<Page*>(new FlowRouteStub); }},
  };
  std::set<QString> addRoutes;
  for (const ProductItem& p : ProductData::allProducts()) addRoutes.insert(normalizedRouteName(p.addActivity));
  for (const QString& r : addRoutes) routes.push_back({r, [] { return static_cast<Page*>(new FlowRouteStub); }});
  nav.setRoutes(routes);
  FlowShell shell(nav);
  startDetached(nav.pushNamed(QStringLiteral("/"), {}), QStringLiteral("root"));
  startDetached(nav.pushNamed(QStringLiteral("/tools"), {}), QStringLiteral("tools"));
  ASSERT_TRUE(waitUntil([&] { return dynamic_cast<tools::ToolsHubPage*>(nav.currentPage()); }));

  // Tools, then the scanner.
  auto* hub = dynamic_cast<tools::ToolsHubPage*>(nav.currentPage());
  QTest::mouseClick(hub->cards()[1], Qt::LeftButton);
  NetworkScannerPage* page = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    page = dynamic_cast<NetworkScannerPage*>(nav.currentPage());
    return page && page->initialized();
  }));
  EXPECT_EQ(page->startField()->text(), QStringLiteral("127.0.47.1"));
  EXPECT_EQ(page->endField()->text(), QStringLiteral("127.0.47.254"));

  // The sweep, enriched as hosts are found.
  QTest::mouseClick(page->startButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return page->controller()->isScanning(); }));
  ASSERT_TRUE(waitUntil([&] { return !page->controller()->isScanning(); }, std::chrono::seconds(30)));
  EXPECT_EQ(page->statusText(), QStringLiteral("Found 4 reachable"));
  EXPECT_TRUE(page->errorText().isEmpty());
  QStringList ips;
  for (HostResultTile* t : page->tiles()) ips << t->host()->ip;
  EXPECT_EQ(ips, (QStringList{"127.0.47.21", "127.0.47.22", "127.0.47.23", "127.0.47.24"}));
  EXPECT_EQ(savedAlive, ips);
  HostResultTile* matrixTile = page->tileFor(QStringLiteral("127.0.47.21"));
  HostResultTile* encoderTile = page->tileFor(QStringLiteral("127.0.47.22"));
  HostResultTile* decoderTile = page->tileFor(QStringLiteral("127.0.47.23"));
  ASSERT_TRUE(matrixTile && encoderTile && decoderTile);
  const QString matrixText = allText(matrixTile);
  for (const char* seen : {"Matrix Switch", "bench-httpd", "Welcome to the matrix", "02:00:00:00:00:21", "Bench matrix"})
    EXPECT_TRUE(matrixText.contains(QString::fromLatin1(seen))) << seen << "\n" << matrixText.toStdString();
  EXPECT_TRUE(allText(encoderTile).contains(QStringLiteral("CN=test-device"))) << allText(encoderTile).toStdString();
  EXPECT_TRUE(allText(decoderTile).contains(QStringLiteral("SSH-2.0-Bench"))) << allText(decoderTile).toStdString();
  EXPECT_EQ(HostProbe::liveSocketCount(), 0);

  // Marking: the matched target suggests its product and tag.
  matrixTile->managedSwitch()->click();
  const ScannedHostPtr matrixHost = matrixTile->host();
  ASSERT_TRUE(matrixHost->productId);
  EXPECT_EQ(page->controller()->productForHost(matrixHost)->kxId, QStringLiteral("709"));
  EXPECT_EQ(matrixTile->tagField()->text(), page->controller()->productForHost(matrixHost)->modelName + "-21");
  encoderTile->managedSwitch()->click();
  encoderTile->productBox()->setCurrentIndex(0);
  decoderTile->managedSwitch()->click();
  decoderTile->productBox()->setCurrentIndex(0);
  ASSERT_EQ(page->importButton()->text(), QStringLiteral("Import (3)"));
  // Meanwhile the decoder's address was taken in the device list.
  DeviceItem elsewhere;
  elsewhere.tag = QStringLiteral("Elsewhere");
  elsewhere.ipaddr = QStringLiteral("127.0.47.23");
  elsewhere.modelid = 5;
  elsewhere.kxId = QStringLiteral("709");
  ASSERT_TRUE(run(DeviceData::insertDevice(elsewhere)));

  QTest::mouseClick(page->importButton(), Qt::LeftButton);
  ScannerChoiceDialog* review = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    review = page->findChild<ScannerChoiceDialog*>();
    return review && review->isVisible();
  }));
  EXPECT_TRUE(allText(review).contains(QStringLiteral("These 3 devices will be added to your home device list:")));
  QTest::mouseClick(review->yesButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return page->statusText().startsWith(QStringLiteral("Imported")); }));
  EXPECT_EQ(page->statusText(), QStringLiteral("Imported 2, skipped 0, failed 1"));
  EXPECT_EQ(page->errorText(), QStringLiteral("127.0.47.23: IP 127.0.47.23 is already in your device list (Elsewhere)"));
  QHash<QString, QString> passwords;
  for (const DeviceItem& d : DeviceData::allDevices()) passwords.insert(d.ipaddr, d.password.value_or(QString()));
  EXPECT_EQ(passwords.size(), 3);
  EXPECT_EQ(passwords.value(QStringLiteral("127.0.47.21")), QStringLiteral("from-setting"));
  EXPECT_EQ(passwords.value(QStringLiteral("127.0.47.22")), QStringLiteral("from-setting"));
  EXPECT_EQ(page->tileFor(QStringLiteral("127.0.47.21"))->statusChip(), QStringLiteral("In list"));
  EXPECT_EQ(page->tileFor(QStringLiteral("127.0.47.23"))->footerText(), QStringLiteral("Already managed as \"Elsewhere\""));

  // Add with editor: the spare host, prefilled, with the default tag.
  HostResultTile* spareTile = page->tileFor(QStringLiteral("127.0.47.24"));
  ASSERT_TRUE(spareTile);
  spareTile->managedSwitch()->click();
  spareTile->productBox()->setCurrentIndex(1);
  const ProductItem chosen = page->controller()->products()[1];
  spareTile->tagField()->clear();
  QTest::keyClick(spareTile->tagField(), Qt::Key_Space);
  ASSERT_TRUE(spareTile->addWithEditorButton());
  QTest::mouseClick(spareTile->addWithEditorButton(), Qt::LeftButton);
  FlowRouteStub* editor = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (editor = dynamic_cast<FlowRouteStub*>(nav.currentPage())) != nullptr; }));
  EXPECT_EQ(nav.currentRouteName(), normalizedRouteName(chosen.addActivity));
  ASSERT_TRUE(editor->received.item);
  EXPECT_EQ(editor->received.item->id, -1);
  EXPECT_EQ(editor->received.item->ipaddr, QStringLiteral("127.0.47.24"));
  EXPECT_EQ(editor->received.item->tag, chosen.modelName + QStringLiteral("-24"));
  EXPECT_EQ(editor->received.mode, QStringLiteral("add"));
  ASSERT_TRUE(editor->received.product);
  EXPECT_EQ(editor->received.product->id, chosen.id);
  startDetached(nav.pop(), QStringLiteral("editor back"));
  ASSERT_TRUE(waitUntil([&] { return nav.currentPage() == page; }));
  EXPECT_EQ(page->controller()->hosts().size(), 254) << "the scanner keeps its rows beneath the editor";

  // Use for AV provisioning: the wizard gets the switch address.
  spareTile = page->tileFor(QStringLiteral("127.0.47.24"));
  ASSERT_TRUE(spareTile && spareTile->provisioningButton());
  QTest::mouseClick(spareTile->provisioningButton(), Qt::LeftButton);
  FlowRouteStub* wizard = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (wizard = dynamic_cast<FlowRouteStub*>(nav.currentPage())) != nullptr; }));
  EXPECT_EQ(nav.currentRouteName(), QStringLiteral("/tools/av-bulk-provision"));
  EXPECT_EQ(wizard->received.extra.value(QStringLiteral("switchIp")).toString(), QStringLiteral("127.0.47.24"));
  startDetached(nav.pop(), QStringLiteral("wizard back"));
  ASSERT_TRUE(waitUntil([&] { return nav.currentPage() == page; }));
  // Idle, the scanner lets go at once.
  startDetached(nav.pop(), QStringLiteral("scanner back"));
  ASSERT_TRUE(waitUntil([&] { return dynamic_cast<tools::ToolsHubPage*>(nav.currentPage()); }));
}

}  // namespace
}  // namespace scanner_flow_test
}  // namespace brelo::network_scanner
