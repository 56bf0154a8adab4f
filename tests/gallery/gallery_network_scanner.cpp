// The tools hub, as the navigator shows it, the scanner page in its states,
// its dialogs and its host views.
#include <QComboBox>
#include <set>

#include <QLineEdit>
#include <QVBoxLayout>

#include "common/async/async_latch.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/device_driver.h"
#include "data/device_data.h"
#include "feature/tools/network_scanner/ui/network_scanner_page.h"
#include "feature/tools/network_scanner/ui/scanner_dialogs.h"
#include "feature/tools/network_scanner/ui/host_enrichment_details.h"
#include "feature/tools/network_scanner/ui/host_result_tile.h"
#include "feature/tools/ui/tools_hub_page.h"
#include "gallery/gallery.h"
#include "support/test_support.h"
#include "widgets/theme.h"

namespace brelo::test::gallery::network_scanner_samples {
namespace gallery_network_scanner {

namespace {

const Registrar toolsHub({QStringLiteral("network_scanner_tools_hub"), QSize(720, 520),
                          [] { return inNavigator(new tools::ToolsHubPage()); }, {}});

// A switch that answered on its web, Telnet and SSH ports, with a catalogue
// match; below it a host whose enrichment still runs.
QWidget* detailsSample() {
  auto* frame = new QWidget;
  frame->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(24);
  auto* context = new PageContext(frame);
  network_scanner::ScannedHost rich(QStringLiteral("192.168.1.20"));
  rich.reverseHostname = QStringLiteral("core-switch.lan");
  rich.macAddress = QStringLiteral("00:1a:2b:3c:4d:5e");
  rich.openPorts = {22, 23, 80, 443};
  rich.httpTitle = QStringLiteral("Matrix Switch Login");
  rich.httpServer = QStringLiteral("lighttpd/1.4.59");
  rich.telnetBanner = QStringLiteral("Welcome to the matrix switch");
  rich.sshBanner = QStringLiteral("SSH-2.0-dropbear_2020.81");
  rich.tlsSubject = QStringLiteral("CN=core-switch.lan, O=Installer");
  rich.catalogMatches = {QStringLiteral("HDMI matrix (factory subnet)"), QStringLiteral("Video wall controller")};
  column->addWidget(new network_scanner::HostEnrichmentDetails(rich, context, frame));
  network_scanner::ScannedHost pending(QStringLiteral("192.168.1.21"));
  pending.enriching = true;
  column->addWidget(new network_scanner::HostEnrichmentDetails(pending, context, frame));
  column->addStretch();
  return frame;
}

const Registrar details({QStringLiteral("network_scanner_host_details"), QSize(560, 360), detailsSample, {}});

// A marked host with a product and a suggestion, an in-list host being
// probed, a host kept from an earlier pass and an in-list host that does not
// answer.
QWidget* tileSample() {
  auto* frame = new QWidget;
  frame->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  auto* context = new PageContext(frame);
  ProductItem matrix;
  matrix.id = 1;
  matrix.modelName = QStringLiteral("HDMI Matrix 8x8");
  matrix.kxId = QStringLiteral("KX-519");
  ProductItem encoder;
  encoder.id = 2;
  encoder.modelName = QStringLiteral("AV-over-IP Encoder");
  encoder.kxId = QStringLiteral("KX-655");
  const QList<ProductItem> products = {matrix, encoder};

  auto marked = std::make_shared<network_scanner::ScannedHost>(QStringLiteral("192.168.1.20"));
  marked->state = network_scanner::ScannedHostState::alive;
  marked->discoverySource = network_scanner::HostDiscoverySource::tcp;
  marked->latencyMs = 4;
  marked->managed = true;
  marked->openPorts = {23, 80};
  marked->httpTitle = QStringLiteral("Encoder Login");
  marked->applyProductDefaults(encoder);
  column->addWidget(new network_scanner::HostResultTile({marked, products, encoder, matrix}, {}, context, frame));

  auto listed = std::make_shared<network_scanner::ScannedHost>(QStringLiteral("192.168.1.21"));
  listed->state = network_scanner::ScannedHostState::probing;
  listed->existingDeviceTag = QStringLiteral("Lobby matrix");
  column->addWidget(new network_scanner::HostResultTile({listed, products, {}, {}}, {}, context, frame));

  auto old = std::make_shared<network_scanner::ScannedHost>(QStringLiteral("192.168.1.22"));
  old->state = network_scanner::ScannedHostState::unreachable;
  old->discoverySource = network_scanner::HostDiscoverySource::ping;
  old->stale = true;
  old->lastSeen = QDateTime(QDate(2026, 3, 7), QTime(9, 5));
  old->macAddress = QStringLiteral("00:1a:2b:3c:4d:60");
  column->addWidget(new network_scanner::HostResultTile({old, products, {}, {}}, {}, context, frame));

  auto silent = std::make_shared<network_scanner::ScannedHost>(QStringLiteral("192.168.1.23"));
  silent->state = network_scanner::ScannedHostState::unreachable;
  silent->existingDeviceTag = QStringLiteral("Spare decoder");
  column->addWidget(new network_scanner::HostResultTile({silent, products, {}, {}}, {}, context, frame));
  column->addStretch();
  return frame;
}

const Registrar tile({QStringLiteral("network_scanner_host_tile"), QSize(600, 900), tileSample, {}});

// --- the scanner page ---

// Three web hosts answer at once; 127.0.0.30 never does, so a sweep that
// reaches it stays running for the picture.
network_scanner::ScannerControllerEnv sampleEnv() {
  using std::chrono::milliseconds;
  static AsyncLatch never;
  static const std::set<QString> alive = {QStringLiteral("127.0.0.20"), QStringLiteral("127.0.0.21"),
                                          QStringLiteral("127.0.0.22")};
  network_scanner::ScannerControllerEnv e = network_scanner::ScannerControllerEnv::standard();
  e.probe = [](QString host, network_scanner::HostProbeOptions) -> QCoro::Task<network_scanner::HostProbeResult> {
    if (host == QStringLiteral("127.0.0.30")) co_await never.wait();
    co_await preciseSleep(milliseconds(0));
    if (alive.count(host)) co_return network_scanner::HostProbeResult{true, int(host.section('.', 3).toInt() % 7) + 1};
    co_return network_scanner::HostProbeResult::notReachable();
  };
  e.enrichment.portOpen = [](QString a, int p, milliseconds) -> QCoro::Task<bool> {
    co_return alive.count(a) && (p == 80 || p == 23);
  };
  e.enrichment.reverseLookup = [](QString a) -> QCoro::Task<std::optional<QString>> {
    co_return QStringLiteral("rack-") + a.section('.', 3) + QStringLiteral(".lan");
  };
  e.enrichment.lookupMac = [](QString a) -> QCoro::Task<std::optional<QString>> {
    co_return QStringLiteral("00:1a:2b:3c:4d:") + a.section('.', 3);
  };
  e.enrichment.httpMetadata = [](QString a, network_scanner::ScanRunOptions, bool,
                                 std::optional<int>) -> QCoro::Task<network_scanner::HttpMeta> {
    static const QStringList titles = {QStringLiteral("Matrix Switch Login"), QStringLiteral("Encoder Setup"),
                                       QStringLiteral("Decoder Status")};
    co_return network_scanner::HttpMeta{titles.value(a.section('.', 3).toInt() - 20), QStringLiteral("lighttpd")};
  };
  e.enrichment.serviceBanner = [](QString, int, network_scanner::ScanRunOptions) -> QCoro::Task<std::optional<QString>> {
    co_return QStringLiteral("Welcome to the switch");
  };
  e.enrichment.tlsSubject = [](QString, int, network_scanner::ScanRunOptions) -> QCoro::Task<std::optional<QString>> {
    co_return std::nullopt;
  };
  e.wifiAddress = [] { return std::optional<QString>(QStringLiteral("127.0.0.77")); };
  e.saveSession = [](QStringList, QStringList) -> QCoro::Task<void> { co_return; };
  e.drainCheck = milliseconds(5);
  return e;
}

network_scanner::NetworkScannerPage* scannerIn(QWidget* w) { return w->findChild<network_scanner::NetworkScannerPage*>(); }

QWidget* scannerPage() {
  DeviceData::setRetryDelays({0, 0, 0});
  run(DeviceData::initDatabase());
  return inNavigator(new network_scanner::NetworkScannerPage(sampleEnv()));
}

// Starts a sweep of 127.0.0.20 to `end` once the page has opened.
bool sweepStarted(network_scanner::NetworkScannerPage* page, const char* end) {
  if (!page || !page->initialized()) return false;
  network_scanner::NetworkScannerController& c = *page->controller();
  if (!c.isScanning() && c.hosts().isEmpty()) {
    // As typed into the two fields.
    page->startField()->setText(QStringLiteral("127.0.0.20"));
    page->endField()->setText(QString::fromLatin1(end));
    c.setStartIp(page->startField()->text());
    c.setEndIp(page->endField()->text());
    startDetached(c.startScan(), QStringLiteral("gallery scan"));
  }
  return true;
}

const Registrar scannerIdle({QStringLiteral("network_scanner_page_idle"), QSize(720, 860), scannerPage,
                             [](QWidget* w) { return scannerIn(w) && scannerIn(w)->initialized(); }});

// The compact form of the configuration row, with a factory profile's setup banner.
const Registrar scannerNarrowProfile({QStringLiteral("network_scanner_page_narrow_profile"), QSize(480, 860), scannerPage,
                                     [](QWidget* w) {
                                       network_scanner::NetworkScannerPage* page = scannerIn(w);
                                       if (!page || !page->initialized()) return false;
                                       const QString id = QStringLiteral("kx515-590-factory-subnet");
                                       if (page->controller()->targetProfileId() == id) return true;
                                       // Chosen as the user does, so the range fields follow.
                                       for (QComboBox* box : page->findChildren<QComboBox*>()) {
                                         const int i = box->findData(id);
                                         if (i < 0) continue;
                                         box->setCurrentIndex(i);
                                         Q_EMIT box->activated(i);
                                       }
                                       return page->controller()->targetProfileId() == id;
                                     }});

const Registrar scannerRunning({QStringLiteral("network_scanner_page_running"), QSize(720, 980), scannerPage,
                                [](QWidget* w) {
                                  network_scanner::NetworkScannerPage* page = scannerIn(w);
                                  if (!sweepStarted(page, "127.0.0.30")) return false;
                                  const auto& c = *page->controller();
                                  return c.isScanning() && c.aliveCount() == 3 && c.enrichingCount() == 0 &&
                                         c.progressDone() == 10 && page->tiles().size() == 4 && !page->fading();
                                }});

const Registrar scannerFinished({QStringLiteral("network_scanner_page_finished"), QSize(720, 1200), scannerPage,
                                 [](QWidget* w) {
                                   network_scanner::NetworkScannerPage* page = scannerIn(w);
                                   if (!sweepStarted(page, "127.0.0.24")) return false;
                                   auto& c = *page->controller();
                                   if (c.isScanning() || c.aliveCount() < 3) return false;
                                   const network_scanner::ScannedHostPtr first = c.visibleHosts().first();
                                   const auto encoder = network_scanner::DeviceProductMatcher::findByKxId(
                                       c.products(), QStringLiteral("709"));
                                   if (!first->managed && encoder) c.setHostProduct(first, *encoder);
                                   return !page->fading();
                                 }});

const Registrar scannerError({QStringLiteral("network_scanner_page_error"), QSize(720, 860), scannerPage,
                              [](QWidget* w) {
                                network_scanner::NetworkScannerPage* page = scannerIn(w);
                                if (!page || !page->initialized()) return false;
                                auto& c = *page->controller();
                                if (!c.errorMessage()) {
                                  page->startField()->setText(QStringLiteral("192.168.1.10"));
                                  page->endField()->setText(QStringLiteral("192.168.1.9"));
                                  c.setStartIp(page->startField()->text());
                                  c.setEndIp(page->endField()->text());
                                  startDetached(c.startScan(), QStringLiteral("gallery scan"));
                                }
                                return c.errorMessage().has_value();
                              }});

// --- its dialogs ---

QWidget* importReviewSample() {
  QList<network_scanner::ImportPreviewLine> rows = {
      {QStringLiteral("Lobby matrix"), QStringLiteral("HDMI Matrix 8x8 (519)"), QStringLiteral("192.168.1.20 · admin")},
      {QStringLiteral("Rack encoder 1"), QStringLiteral("AV-over-IP Encoder (709)"),
       QStringLiteral("192.168.1.21 · no username")},
      {QStringLiteral("Rack decoder 1"), QStringLiteral("AV-over-IP Decoder (834)"), QStringLiteral("192.168.1.22 · admin")},
  };
  return network_scanner::ScannerChoiceDialog::importReview(rows);
}

const Registrar importReview({QStringLiteral("network_scanner_import_review"), QSize(440, 460), importReviewSample, {}});

const Registrar clearAll({QStringLiteral("network_scanner_clear_all"), QSize(440, 270),
                          [] {
                            return network_scanner::ScannerChoiceDialog::question(
                                QString::fromUtf8(network_scanner::page_text::kClearAllTitle),
                                network_scanner::clearAllResultsText(12, 3),
                                QString::fromLatin1(network_scanner::page_text::kCancel),
                                QString::fromLatin1(network_scanner::page_text::kClearAll));
                          },
                          {}});

const Registrar leave({QStringLiteral("network_scanner_leave"), QSize(440, 200),
                       [] {
                         return network_scanner::ScannerChoiceDialog::question(
                             QString::fromLatin1(network_scanner::page_text::kLeaveTitle),
                             network_scanner::leaveConfirmationText(true),
                             QString::fromLatin1(network_scanner::page_text::kStay),
                             QString::fromLatin1(network_scanner::page_text::kLeave));
                       },
                       {}});

}  // namespace
}  // namespace gallery_network_scanner
}  // namespace brelo::test::gallery::network_scanner_samples
