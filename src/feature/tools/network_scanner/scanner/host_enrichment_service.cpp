#include "feature/tools/network_scanner/scanner/host_enrichment_service.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace brelo::network_scanner {

EnrichmentIo EnrichmentIo::standard(ArpLookupSettings arp) {
  EnrichmentIo io;
  io.portOpen = [](QString a, int p, std::chrono::milliseconds t) { return HostMetadata::portOpen(std::move(a), p, t); };
  io.reverseLookup = [](QString a) { return HostMetadata::reverseLookup(std::move(a)); };
  io.lookupMac = [arp](QString a) { return ArpLookup::lookupMacAddress(std::move(a), arp); };
  io.httpMetadata = [](QString a, ScanRunOptions o, bool https, std::optional<int> port) {
    return HostMetadata::fetchHttpMetadata(std::move(a), std::move(o), https, port);
  };
  io.tlsSubject = [](QString a, int p, ScanRunOptions o) { return HostMetadata::fetchTlsSubject(std::move(a), p, std::move(o)); };
  io.serviceBanner = [](QString a, int p, ScanRunOptions o) {
    return HostMetadata::peekServiceBanner(std::move(a), p, std::move(o));
  };
  return io;
}

HostEnrichmentService::HostEnrichmentService(EnrichmentIo io) : m_io(std::move(io)) {
  // Any read a caller left out is the real one.
  EnrichmentIo standard = EnrichmentIo::standard();
  if (!m_io.portOpen) m_io.portOpen = standard.portOpen;
  if (!m_io.reverseLookup) m_io.reverseLookup = standard.reverseLookup;
  if (!m_io.lookupMac) m_io.lookupMac = standard.lookupMac;
  if (!m_io.httpMetadata) m_io.httpMetadata = standard.httpMetadata;
  if (!m_io.tlsSubject) m_io.tlsSubject = standard.tlsSubject;
  if (!m_io.serviceBanner) m_io.serviceBanner = standard.serviceBanner;
}

void HostEnrichmentService::match(ScannedHost& host) const {
  if (m_io.targets) CatalogIpMatcher::applyTo(host, *m_io.targets);
  else CatalogIpMatcher::applyTo(host);
}

QCoro::Task<QList<int>> HostEnrichmentService::checkPorts(QString address, ScanRunOptions options) {
  std::vector<std::pair<int, QCoro::Task<bool>>> tries;
  for (int port : options.enrichPorts) {
    if (m_cancelled) continue;
    tries.emplace_back(port, m_io.portOpen(address, port, options.connectTimeout));
  }
  QList<int> open;
  for (auto& [port, task] : tries) {
    bool ok = false;
    try {
      ok = co_await std::move(task);
    } catch (...) {
      ok = false;  // any error is a closed port
    }
    if (ok) open << port;
  }
  std::sort(open.begin(), open.end());
  co_return open;
}

QCoro::Task<void> HostEnrichmentService::enrichSteps(ScannedHostPtr host, HostCallback onUpdate, ScanRunOptions options) {
  ScannedHost& h = *host;
  match(h);
  if (onUpdate) onUpdate(host);
  h.openPorts = co_await checkPorts(h.ip, options);
  if (onUpdate) onUpdate(host);
  if (m_cancelled) co_return;
  h.reverseHostname = co_await m_io.reverseLookup(h.ip);
  h.macAddress = co_await m_io.lookupMac(h.ip);
  if (onUpdate) onUpdate(host);
  if (m_cancelled) co_return;
  struct Web {
    int port;
    bool https;
    std::optional<int> explicitPort;
  };
  const Web webs[] = {{80, false, std::nullopt}, {8080, false, 8080}, {443, true, std::nullopt}, {8443, true, 8443}};
  for (const Web& w : webs) {
    if (!h.openPorts.contains(w.port)) continue;
    auto fetch = m_io.httpMetadata(h.ip, options, w.https, w.explicitPort);
    const HttpMeta meta = co_await std::move(fetch);
    if (!h.httpTitle) h.httpTitle = meta.title;
    if (!h.httpServer) h.httpServer = meta.server;
    if (w.https && !h.tlsSubject) {
      auto subject = m_io.tlsSubject(h.ip, w.port, options);
      h.tlsSubject = co_await std::move(subject);
    }
  }
  if (h.openPorts.contains(23) && !h.telnetBanner) {
    auto peek = m_io.serviceBanner(h.ip, 23, options);
    const std::optional<QString> banner = co_await std::move(peek);
    h.telnetBanner = HostMetadata::truncate(banner);
  }
  if (h.openPorts.contains(22) && !h.sshBanner) {
    auto peek = m_io.serviceBanner(h.ip, 22, options);
    const std::optional<QString> banner = co_await std::move(peek);
    h.sshBanner = HostMetadata::truncate(banner);
  }
}

QCoro::Task<void> HostEnrichmentService::enrichHost(ScannedHostPtr host, HostCallback onUpdate, ScanRunOptions options) {
  if (m_cancelled || host->state != ScannedHostState::alive) co_return;
  host->enriching = true;
  host->enrichmentAttempted = true;
  try {
    auto steps = enrichSteps(host, std::move(onUpdate), std::move(options));
    co_await std::move(steps);
  } catch (...) {
    host->enriching = false;
    throw;
  }
  host->enriching = false;
}

QCoro::Task<void> HostEnrichmentService::enrichOne(ScannedHostPtr host, HostCallback onHostDone, HostCallback onUpdate,
                                                   std::function<void(int, int)> onProgress, ScanRunOptions options,
                                                   int* done, int total) {
  if (m_cancelled) co_return;
  auto enrich = enrichHost(host, std::move(onUpdate), std::move(options));
  co_await std::move(enrich);
  *done += 1;
  if (onProgress) onProgress(*done, total);
  if (onHostDone) onHostDone(host);
}

QCoro::Task<void> HostEnrichmentService::enrichAll(QList<ScannedHostPtr> hosts, HostCallback onHostDone,
                                                   HostCallback onUpdate, std::function<void(int, int)> onProgress,
                                                   ScanRunOptions options) {
  m_cancelled = false;
  QList<ScannedHostPtr> targets;
  for (const ScannedHostPtr& h : hosts)
    if (h->state == ScannedHostState::alive && !h->hasEnrichmentDetails()) targets << h;
  int done = 0;
  const int total = int(targets.size());
  const int step = std::max(1, options.enrichConcurrency);
  for (int offset = 0; offset < total && !m_cancelled; offset += step) {
    std::vector<QCoro::Task<void>> batch;
    for (int i = offset; i < std::min(total, offset + step); ++i)
      batch.push_back(enrichOne(targets[i], onHostDone, onUpdate, onProgress, options, &done, total));
    // The whole batch ends before an error leaves: its tasks use this frame.
    std::exception_ptr error;
    for (auto& t : batch) {
      try {
        co_await std::move(t);
      } catch (...) {
        if (!error) error = std::current_exception();
      }
    }
    if (error) std::rethrow_exception(error);
  }
  if (!m_cancelled) {
    if (m_io.targets) {
      for (const ScannedHostPtr& h : hosts) CatalogIpMatcher::applyTo(*h, *m_io.targets);
    } else {
      CatalogIpMatcher::applyAll(hosts);
    }
  }
}

}  // namespace brelo::network_scanner
