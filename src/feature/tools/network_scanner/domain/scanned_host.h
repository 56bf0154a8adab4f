#pragma once
// One address of a scan: the row the sweep, the enrichment, the controller
// and the page share by reference.
#include <memory>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace brelo {
class ProductItem;
}

namespace brelo::network_scanner {

enum class ScannedHostState { pending, probing, alive, unreachable };

// Index order is fixed: the page and the MCP tools name sources by it.
enum class HostDiscoverySource { none = 0, breloUdp = 1, ping = 2, tcp = 3 };
QString discoverySourceName(HostDiscoverySource source);

struct ScannedHostInit {
  ScannedHostState state = ScannedHostState::pending;
  std::optional<QString> existingDeviceTag;
  QString tag;
  QString username = QStringLiteral("admin");
  QString password;
};

class ScannedHost {
 public:
  explicit ScannedHost(QString ip, ScannedHostInit init = {});

  const QString ip;
  ScannedHostState state;
  std::optional<int> latencyMs;
  std::optional<QString> existingDeviceTag;
  bool managed = false;
  std::optional<int> productId;
  QString tag;
  QString username;
  QString password;
  HostDiscoverySource discoverySource = HostDiscoverySource::none;
  std::optional<QString> suggestedKxId;
  QList<int> openPorts;
  std::optional<QString> reverseHostname;
  std::optional<QString> macAddress;
  std::optional<QString> httpTitle;
  std::optional<QString> httpServer;
  std::optional<QString> telnetBanner;
  std::optional<QString> sshBanner;
  std::optional<QString> tlsSubject;
  QStringList catalogMatches;
  bool enrichmentAttempted = false;
  bool enriching = false;
  std::optional<QDateTime> lastSeen;
  bool stale = false;

  bool hasEnrichmentDetails() const;
  // What the host itself told us; a catalog match comes from the address alone.
  bool hasDetailsFromHost() const;
  QString openPortsSummary() const;
  bool isInDeviceList() const;
  bool canImport() const;
  void applyProductDefaults(const ProductItem& product);
};

using ScannedHostPtr = std::shared_ptr<ScannedHost>;

}  // namespace brelo::network_scanner
