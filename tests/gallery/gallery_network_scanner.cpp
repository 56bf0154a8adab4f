// The tools hub, as the navigator shows it, and the scanner's host views.
#include <QVBoxLayout>

#include "common/device_driver.h"
#include "feature/tools/network_scanner/ui/host_enrichment_details.h"
#include "feature/tools/network_scanner/ui/host_result_tile.h"
#include "feature/tools/ui/tools_hub_page.h"
#include "gallery/gallery.h"
#include "widgets/theme.h"

namespace brelo::test::gallery::network_scanner_samples {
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
// probed and a host kept from an earlier pass.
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
  column->addStretch();
  return frame;
}

const Registrar tile({QStringLiteral("network_scanner_host_tile"), QSize(600, 760), tileSample, {}});

}  // namespace
}  // namespace brelo::test::gallery::network_scanner_samples
