#pragma once
// Details that help the user recognise a live host: open service ports,
// reverse name, MAC, web titles and Server headers, TLS subject, Telnet and
// SSH banners, and the catalogue matches.
#include <chrono>
#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QCoroTask>

#include "feature/tools/network_scanner/scanner/arp_lookup.h"
#include "feature/tools/network_scanner/scanner/host_metadata.h"
#include "feature/tools/network_scanner/domain/scan_run_options.h"
#include "feature/tools/network_scanner/domain/scanned_host.h"
#include "feature/tools/network_scanner/domain/target_sweep_catalog.h"

namespace brelo::network_scanner {

// The network reads the enrichment makes; tests replace any of them.
struct EnrichmentIo {
  std::function<QCoro::Task<bool>(QString, int, std::chrono::milliseconds)> portOpen;
  std::function<QCoro::Task<std::optional<QString>>(QString)> reverseLookup;
  std::function<QCoro::Task<std::optional<QString>>(QString)> lookupMac;
  std::function<QCoro::Task<HttpMeta>(QString, ScanRunOptions, bool, std::optional<int>)> httpMetadata;
  std::function<QCoro::Task<std::optional<QString>>(QString, int, ScanRunOptions)> tlsSubject;
  std::function<QCoro::Task<std::optional<QString>>(QString, int, ScanRunOptions)> serviceBanner;
  // Empty: the sweep catalogue.
  std::optional<QList<TargetSweepProfile>> targets;

  // The real reads; ARP through `arp` with its settings.
  static EnrichmentIo standard(ArpLookupSettings arp = {});
};

using HostCallback = std::function<void(const ScannedHostPtr&)>;

class HostEnrichmentService {
 public:
  explicit HostEnrichmentService(EnrichmentIo io = EnrichmentIo::standard());

  void beginRun() { m_cancelled = false; }
  void cancel() { m_cancelled = true; }
  bool isCancelled() const { return m_cancelled; }

  // Errors of the callbacks or the matching clear `enriching` and leave the
  // call; a network read never fails it.
  QCoro::Task<void> enrichHost(ScannedHostPtr host, HostCallback onUpdate, ScanRunOptions options);
  QCoro::Task<void> enrichAll(QList<ScannedHostPtr> hosts, HostCallback onHostDone, HostCallback onUpdate,
                              std::function<void(int, int)> onProgress, ScanRunOptions options);

  EnrichmentIo& io() { return m_io; }

 private:
  QCoro::Task<void> enrichSteps(ScannedHostPtr host, HostCallback onUpdate, ScanRunOptions options);
  QCoro::Task<QList<int>> checkPorts(QString address, ScanRunOptions options);
  QCoro::Task<void> enrichOne(ScannedHostPtr host, HostCallback onHostDone, HostCallback onUpdate,
                              std::function<void(int, int)> onProgress, ScanRunOptions options, int* done, int total);
  void match(ScannedHost& host) const;

  EnrichmentIo m_io;
  bool m_cancelled = false;
};

}  // namespace brelo::network_scanner
