#include "feature/tools/network_scanner/scanner/network_scanner_controller.h"

#include <algorithm>
#include <exception>

#include <QPointer>

#include "common/async/start_detached.h"
#include "common/error_text.h"
#include "data/device_data.h"
#include "data/stored_secrets.h"
#include "feature/tools/network_scanner/domain/ip_range.h"
#include "feature/tools/network_scanner/import/scanner_session_store.h"
#include "services/net/local_ipv4.h"

namespace brelo::network_scanner {

using namespace scanner_text;

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

int kxIdNumber(const ProductItem& p) {
  bool ok = false;
  const int n = p.kxId.toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

ScannerControllerEnv ScannerControllerEnv::standard() {
  ScannerControllerEnv env;
  env.probe = [](QString host, HostProbeOptions o) { return HostProbe::probe(std::move(host), std::move(o)); };
  env.wifiAddress = [] { return LocalIpv4Platform::wifiIpv4(); };
  env.saveSession = [](QStringList alive, QStringList candidates) {
    return ScannerSessionStore::save(std::move(alive), std::move(candidates));
  };
  env.importDrafts = [](QList<DeviceImportDraft> drafts) { return DeviceListImporter::importDrafts(std::move(drafts)); };
  return env;
}

NetworkScannerController::NetworkScannerController(ScannerControllerEnv env, QObject* parent)
    : QObject(parent), m_env(std::move(env)), m_enrichment(m_env.enrichment) {
  const ScannerControllerEnv standard = ScannerControllerEnv::standard();
  if (!m_env.probe) m_env.probe = standard.probe;
  if (!m_env.wifiAddress) m_env.wifiAddress = standard.wifiAddress;
  if (!m_env.saveSession) m_env.saveSession = standard.saveSession;
  if (!m_env.importDrafts) m_env.importDrafts = standard.importDrafts;
  m_notifyTimer.setSingleShot(true);
  connect(&m_notifyTimer, &QTimer::timeout, this, [this] { flush(); });
  connect(&m_scanClock, &QTimer::timeout, this, [this] {
    if (m_isScanning) notifyThrottled();
  });
}

NetworkScannerController::~NetworkScannerController() { dispose(); }

// --- notifications ---

void NetworkScannerController::notifyNow() {
  m_cacheValid = false;
  flush();
}

void NetworkScannerController::notifyThrottled(bool forced) {
  m_cacheValid = false;
  if (forced || !m_lastNotification || m_lastNotification->elapsed() >= m_env.throttle.count()) {
    flush();
    return;
  }
  if (!m_notifyTimer.isActive()) m_notifyTimer.start(int(m_env.throttle.count()));
}

void NetworkScannerController::flush() {
  if (m_disposed) return;
  m_notifyTimer.stop();
  m_lastNotification.emplace();
  m_lastNotification->start();
  if (!m_cacheValid) rebuildVisible();
  ++m_notifications;
  Q_EMIT changed();
}

// Only a host some scan reached is worth keeping as last seen: an address that
// merely matches a factory table never answered.
bool NetworkScannerController::holdsStaleValue(const ScannedHost& h) {
  return h.lastSeen || h.discoverySource == HostDiscoverySource::breloUdp || h.hasDetailsFromHost();
}

bool NetworkScannerController::passesFilter(const ScannedHost& h) const {
  switch (m_filter) {
    case ScanResultsFilter::all: return true;
    case ScanResultsFilter::alive:
      return (h.state == ScannedHostState::alive && !h.stale) || (h.stale && holdsStaleValue(h)) ||
             (m_isScanning && h.state == ScannedHostState::probing);
    case ScanResultsFilter::managed: return h.managed;
    case ScanResultsFilter::inList: return h.isInDeviceList();
  }
  return true;
}

void NetworkScannerController::rebuildVisible() {
  // Keys computed once per row: the address parse is the costly part.
  using Key = std::tuple<int, int, int, int, qint64>;
  std::vector<std::pair<Key, ScannedHostPtr>> keyed;
  keyed.reserve(size_t(m_hosts.size()));
  for (const ScannedHostPtr& h : m_hosts) {
    if (!passesFilter(*h)) continue;
    const auto o = IpRange::parseOctets(h->ip);
    keyed.emplace_back(Key{h->stale ? 1 : 0, h->state == ScannedHostState::alive ? 0 : 1,
                           m_isScanning && h->state == ScannedHostState::probing ? 0 : 1,
                           h->discoverySource == HostDiscoverySource::breloUdp ? 0 : 1, o ? IpRange::toInt32(*o) : 0},
                       h);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  m_visible.clear();
  for (auto& [key, h] : keyed) m_visible << h;
  m_cacheValid = true;
}

const QList<ScannedHostPtr>& NetworkScannerController::visibleHosts() {
  if (!m_cacheValid) rebuildVisible();
  return m_visible;
}

// --- lifecycle ---

QCoro::Task<void> NetworkScannerController::initialize() {
  QPointer<NetworkScannerController> self(this);
  co_await ProductData::getAllProduct();
  if (!self) co_return;
  m_products = ProductData::allProducts();
  std::stable_sort(m_products.begin(), m_products.end(),
                   [](const ProductItem& a, const ProductItem& b) { return kxIdNumber(a) < kxIdNumber(b); });
  co_await detectLocalSubnet();
  if (!self) co_return;
  notifyNow();
}

void NetworkScannerController::dispose() {
  if (m_disposed) return;
  m_disposed = true;
  m_stopRequested = true;
  clearQueue();
  m_scanService.cancel();
  m_enrichment.cancel();
  stopClock();
  m_notifyTimer.stop();
  disconnect(this, &NetworkScannerController::changed, nullptr, nullptr);
}

// --- range and target ---

QCoro::Task<bool> NetworkScannerController::detectLocalSubnet() {
  m_targetProfileId = u(kLocalWifiTargetId);
  try {
    const std::optional<QString> address = m_env.wifiAddress();
    if (!address) co_return false;
    const std::optional<IpRange> range = IpRange::localSubnetFromHost(*address);
    if (!range) co_return false;
    m_startIp = range->start;
    m_endIp = range->end;
    m_statusMessage = u(kUsingWifi) + *address;
  } catch (...) {
    // The range stays as it was.
    co_return false;
  }
  co_return true;
}

QCoro::Task<void> NetworkScannerController::useLocalSubnet() {
  QPointer<NetworkScannerController> self(this);
  const bool found = co_await detectLocalSubnet();
  if (!self) co_return;
  if (!found) m_statusMessage = u(kNoWifiSubnet);
  notifyNow();
}

void NetworkScannerController::selectTargetProfile(const QString& id) {
  m_targetProfileId = id;
  if (id != u(kLocalWifiTargetId))
    if (const auto target = TargetSweepCatalog::byId(id)) {
      m_startIp = target->startIp;
      m_endIp = target->endIp;
      m_statusMessage = u(kTargetPrefix) + target->label;
    }
  notifyNow();
}

void NetworkScannerController::setStartIp(const QString& text) {
  m_startIp = text.trimmed();
  m_targetProfileId = u(kCustomRangeTargetId);
  notifyNow();
}

void NetworkScannerController::setEndIp(const QString& text) {
  m_endIp = text.trimmed();
  m_targetProfileId = u(kCustomRangeTargetId);
  notifyNow();
}

std::optional<TargetSweepProfile> NetworkScannerController::activeTargetProfile() const {
  return TargetSweepCatalog::byId(m_targetProfileId);
}

void NetworkScannerController::setScanProfile(ScanTuningProfile profile) {
  m_scanProfile = profile;
  notifyNow();
}

void NetworkScannerController::setAutoEnrich(bool value) {
  m_autoEnrich = value;
  notifyNow();
}

void NetworkScannerController::setFilter(ScanResultsFilter filter) {
  m_filter = filter;
  notifyNow();
}

// --- runs ---

void NetworkScannerController::startClock() {
  m_scanStart.emplace();
  m_scanStart->start();
  m_scanClock.stop();
  m_scanClock.start(int(m_env.clockPeriod.count()));
}

void NetworkScannerController::stopClock() {
  m_scanClock.stop();
  m_scanStart.reset();
}

void NetworkScannerController::clearQueue() {
  m_queue.clear();
  m_runningEnrichments = 0;
}

QString NetworkScannerController::stoppedMessage() const {
  QString text = u(kScanStopped);
  if (aliveCount() > 0) text += QStringLiteral(" · %1 reachable").arg(aliveCount());
  return text;
}

QHash<QString, QString> NetworkScannerController::deviceTagMap() const {
  QHash<QString, QString> tags;
  for (const DeviceItem& d : DeviceData::allDevices()) tags.insert(d.ipaddr, d.tag);
  return tags;
}

ScannedHostPtr NetworkScannerController::rowFor(const QString& ip) const {
  // The sweep asks twice per address; the index is rebuilt when rows change.
  if (m_rowIndex.size() != m_hosts.size()) {
    m_rowIndex.clear();
    for (const ScannedHostPtr& h : m_hosts) m_rowIndex.insert(h->ip, h);
  }
  ScannedHostPtr row = m_rowIndex.value(ip);
  return row;
}

// A sweep the user stopped keeps what it found so far and says so.
QCoro::Task<void> NetworkScannerController::endStopped() {
  QPointer<NetworkScannerController> self(this);
  co_await saveSession();
  if (!self) co_return;
  m_statusMessage = stoppedMessage();
}

QCoro::Task<void> NetworkScannerController::saveSession() {
  QStringList alive;
  for (const ScannedHostPtr& h : m_hosts)
    if (h->state == ScannedHostState::alive && !h->stale) alive << h->ip;
  const QStringList candidates = switchCandidateIps();
  auto saving = m_env.saveSession(alive, candidates);
  co_await std::move(saving);
}

void NetworkScannerController::fail(const std::exception_ptr& error) {
  m_errorMessage = exceptionMessage(error, QStringLiteral("Unknown error"));
}

void NetworkScannerController::applyProbeUpdate(const ScannedHostPtr& probed, const QHash<QString, QString>& tags,
                                                const ScanRunOptions& options) {
  ScannedHostPtr row = rowFor(probed->ip);
  if (!row) {
    ScannedHostInit init;
    if (tags.contains(probed->ip)) init.existingDeviceTag = tags.value(probed->ip);
    row = std::make_shared<ScannedHost>(probed->ip, init);
    m_hosts << row;
    m_rowIndex.insert(row->ip, row);
  }
  row->state = probed->state;
  row->latencyMs = probed->latencyMs;
  if (probed->discoverySource != HostDiscoverySource::none) row->discoverySource = probed->discoverySource;
  if (row->state == ScannedHostState::alive) {
    row->stale = false;
    row->lastSeen = QDateTime::currentDateTime();
    if (m_autoEnrich) {
      row->enrichmentAttempted = false;
      row->enriching = false;
    }
    scheduleEnrichment(row, options);
  } else if (row->state == ScannedHostState::unreachable && holdsStaleValue(*row)) {
    row->stale = true;
  }
}

void NetworkScannerController::scheduleEnrichment(const ScannedHostPtr& row, const ScanRunOptions& options) {
  if (!m_autoEnrich || !options.enrichDuringSweep) return;
  if (row->state != ScannedHostState::alive || row->stale || row->enriching) return;
  if (row->enrichmentAttempted && row->hasEnrichmentDetails()) return;
  if (m_queue.contains(row)) return;
  m_enrichment.beginRun();
  m_queue << row;
  if (m_phase == ScanPhase::subnet && m_runningEnrichments == 0) m_phase = ScanPhase::enriching;
  pumpQueue(options);
}

void NetworkScannerController::pumpQueue(const ScanRunOptions& options) {
  m_enrichment.beginRun();
  while (!m_stopRequested && m_runningEnrichments < options.enrichConcurrency && !m_queue.isEmpty()) {
    ScannedHostPtr row = m_queue.takeFirst();
    if (row->enrichmentAttempted && row->hasEnrichmentDetails()) continue;
    ++m_runningEnrichments;
    startDetached(runQueued(row, options), QStringLiteral("NetworkScanner: enrichment of ") + row->ip);
  }
}

QCoro::Task<void> NetworkScannerController::runQueued(ScannedHostPtr row, ScanRunOptions options) {
  QPointer<NetworkScannerController> self(this);
  std::exception_ptr error;
  try {
    // Named first: g++ 12 mishandles temporaries inside a co_await.
    HostCallback onUpdate = [self](const ScannedHostPtr&) {
      if (self) self->notifyThrottled();
    };
    auto enrich = m_enrichment.enrichHost(row, onUpdate, options);
    co_await std::move(enrich);
  } catch (...) {
    error = std::current_exception();
  }
  if (!self) co_return;
  if (error) fail(error);
  m_runningEnrichments = std::max(0, m_runningEnrichments - 1);
  if (!m_stopRequested) pumpQueue(options);
  notifyThrottled();
}

QCoro::Task<void> NetworkScannerController::waitForQueueDrain() {
  if (m_queue.isEmpty() && m_runningEnrichments == 0) co_return;
  QPointer<NetworkScannerController> self(this);
  m_phase = ScanPhase::enriching;
  m_statusMessage = u(kEnrichingQueue);
  notifyThrottled(true);
  while (self && !m_stopRequested && (!m_queue.isEmpty() || m_runningEnrichments > 0)) co_await preciseSleep(m_env.drainCheck);
}

QCoro::Task<void> NetworkScannerController::runBatchEnrichment(const ScanRunOptions& options) {
  int count = 0;
  for (const ScannedHostPtr& h : m_hosts)
    if (h->state == ScannedHostState::alive && !h->stale) ++count;
  if (count == 0) co_return;
  QPointer<NetworkScannerController> self(this);
  m_phase = ScanPhase::enriching;
  m_statusMessage = QStringLiteral("Enriching %1 reachable host%2…").arg(count).arg(count == 1 ? "" : "s");
  m_progressTotal = count;
  m_progressDone = 0;
  notifyNow();
  HostCallback throttled = [self](const ScannedHostPtr&) {
    if (self) self->notifyThrottled();
  };
  std::function<void(int, int)> progress = [self](int done, int total) {
    if (!self) return;
    self->m_progressDone = done;
    self->m_progressTotal = total;
    self->notifyThrottled();
  };
  auto enrich = m_enrichment.enrichAll(m_hosts, throttled, throttled, progress, options);
  co_await std::move(enrich);
}

QCoro::Task<void> NetworkScannerController::scanSteps(QStringList addresses) {
  QPointer<NetworkScannerController> self(this);
  co_await DeviceData::getAllDevice();
  if (!self) co_return;
  const QHash<QString, QString> tags = deviceTagMap();
  const ScanRunOptions options = ScanRunOptions::forProfile(m_scanProfile);
  m_isScanning = true;
  m_phase = ScanPhase::idle;
  m_progressDone = m_progressTotal = 0;
  startClock();
  m_scanService.cancel();
  m_enrichment.cancel();
  clearQueue();
  // One row per address; rows seen before wait for this run to confirm them.
  RowMap map;
  for (const ScannedHostPtr& h : m_hosts) {
    auto it = std::find_if(map.begin(), map.end(), [&](const ScannedHostPtr& m) { return m->ip == h->ip; });
    if (it != map.end()) *it = h;
    else map << h;
  }
  for (const ScannedHostPtr& h : map)
    if (holdsStaleValue(*h) || h->state == ScannedHostState::alive) h->stale = true;
  m_hosts = map;
  m_rowIndex.clear();
  notifyThrottled(true);
  const int n = int(addresses.size());
  m_phase = ScanPhase::subnet;
  m_progressTotal = n;
  m_progressDone = 0;
  m_statusMessage = QStringLiteral("Probing %1 address%2…").arg(n).arg(n == 1 ? "" : "es");
  notifyThrottled(true);

  ScanCallOptions call;
  call.concurrency = options.concurrency;
  auto probe = m_env.probe;
  call.probe = [probe, options](QString host) {
    HostProbeOptions o;
    o.ports = options.ports;
    o.timeout = options.timeout;
    o.parallelPorts = true;
    return probe(std::move(host), o);
  };
  call.onProgress = [self](int done, int total) {
    if (!self) return;
    self->m_progressDone = done;
    self->m_progressTotal = total;
    self->notifyThrottled();
  };
  call.onHostUpdated = [self, tags, options](const ScannedHostPtr& probed) {
    if (!self) return;
    self->applyProbeUpdate(probed, tags, options);
    self->notifyThrottled();
  };
  auto sweep = m_scanService.scan(addresses, call);
  co_await std::move(sweep);
  if (!self) co_return;
  if (m_stopRequested) {
    co_await endStopped();
    co_return;
  }
  for (const ScannedHostPtr& h : m_hosts) {
    if (tags.contains(h->ip)) h->existingDeviceTag = tags.value(h->ip);
    else h->existingDeviceTag.reset();
  }
  if (m_autoEnrich) {
    if (options.enrichDuringSweep) {
      co_await waitForQueueDrain();
      if (!self) co_return;
      // The same target table the enrichment matched against.
      if (!m_stopRequested) {
        const QList<TargetSweepProfile> targets = m_env.enrichment.targets.value_or(TargetSweepCatalog::profiles());
        for (const ScannedHostPtr& h : m_hosts) CatalogIpMatcher::applyTo(*h, targets);
      }
    } else {
      co_await runBatchEnrichment(options);
      if (!self) co_return;
    }
  }
  if (m_stopRequested) {
    co_await endStopped();
    co_return;
  }
  co_await saveSession();
  if (!self) co_return;
  if (aliveCount() == 0) {
    m_statusMessage = u(kNoDevices);
  } else {
    QString text = QStringLiteral("Found %1 reachable").arg(aliveCount());
    if (!m_autoEnrich && enrichableCount() > 0) text += u(kEnrichHint);
    m_statusMessage = text;
  }
}

QCoro::Task<void> NetworkScannerController::startScan() {
  if (m_isScanning) co_return;
  m_errorMessage.reset();
  m_statusMessage.reset();
  m_stopRequested = false;
  const std::optional<QStringList> addresses = IpRange::enumerate(m_startIp, m_endIp);
  if (!addresses || addresses->isEmpty()) {
    m_errorMessage = u(kInvalidRange);
    notifyNow();
    co_return;
  }
  QPointer<NetworkScannerController> self(this);
  std::exception_ptr error;
  try {
    auto steps = scanSteps(*addresses);
    co_await std::move(steps);
  } catch (...) {
    error = std::current_exception();
  }
  if (!self) co_return;
  // Always, also after an error: the run ends here.
  if (m_stopRequested)
    for (const ScannedHostPtr& h : m_hosts)
      if (h->state == ScannedHostState::probing) h->state = ScannedHostState::pending;
  clearQueue();
  stopClock();
  m_isScanning = false;
  m_phase = ScanPhase::idle;
  // The page shows the error; nothing is thrown at its slot.
  if (error) fail(error);
  notifyThrottled(true);
}

void NetworkScannerController::cancelScan() {
  m_stopRequested = true;
  clearQueue();
  m_scanService.cancel();
  m_enrichment.cancel();
  if (m_disposed) return;
  m_statusMessage = stoppedMessage();
  notifyThrottled(true);
}

QCoro::Task<void> NetworkScannerController::enrichDiscoveredHosts() {
  if (m_isScanning || m_isImporting) co_return;
  if (enrichableCount() == 0) {
    m_statusMessage = u(kNothingToEnrich);
    notifyNow();
    co_return;
  }
  QPointer<NetworkScannerController> self(this);
  m_stopRequested = false;
  m_isScanning = true;
  startClock();
  m_enrichment.cancel();
  clearQueue();
  std::exception_ptr error;
  try {
    auto enrich = runBatchEnrichment(ScanRunOptions::forProfile(m_scanProfile));
    co_await std::move(enrich);
    if (self && !m_stopRequested) {
      co_await saveSession();
      if (self) m_statusMessage = u(kEnrichmentComplete) + QStringLiteral("%1 reachable").arg(aliveCount());
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (!self) co_return;
  stopClock();
  m_isScanning = false;
  m_phase = ScanPhase::idle;
  if (error) fail(error);
  notifyThrottled(true);
}

// --- rows ---

void NetworkScannerController::toggleManaged(const ScannedHostPtr& host, bool value) {
  host->managed = value;
  if (value && !host->productId)
    if (const auto product = suggestedProductForHost(host)) host->applyProductDefaults(*product);
  notifyNow();
}

void NetworkScannerController::setHostProduct(const ScannedHostPtr& host, const ProductItem& product) {
  host->applyProductDefaults(product);
  host->managed = true;
  notifyNow();
}

void NetworkScannerController::applySuggestedProduct(const ScannedHostPtr& host) {
  if (const auto product = suggestedProductForHost(host)) setHostProduct(host, *product);
}

std::optional<ProductItem> NetworkScannerController::suggestedProductForHost(const ScannedHostPtr& host) const {
  if (!host->suggestedKxId) return std::nullopt;
  return DeviceProductMatcher::findByKxId(m_products, host->suggestedKxId);
}

std::optional<ProductItem> NetworkScannerController::productForHost(const ScannedHostPtr& host) const {
  if (!host->productId) return std::nullopt;
  for (const ProductItem& p : m_products)
    if (p.id == *host->productId) return p;
  return std::nullopt;
}

void NetworkScannerController::setHostTag(const ScannedHostPtr& host, const QString& tag) {
  host->tag = tag;
  notifyNow();
}

void NetworkScannerController::setHostCredentials(const ScannedHostPtr& host, std::optional<QString> username,
                                                  std::optional<QString> password) {
  if (username) host->username = *username;
  if (password) host->password = *password;
  notifyNow();
}

void NetworkScannerController::clearMarks() {
  for (const ScannedHostPtr& h : m_hosts) h->managed = false;
  notifyNow();
}

void NetworkScannerController::clearStaleEntries() {
  m_hosts.erase(std::remove_if(m_hosts.begin(), m_hosts.end(), [](const ScannedHostPtr& h) { return h->stale; }),
                m_hosts.end());
  m_rowIndex.clear();
  m_statusMessage = u(kStaleCleared);
  notifyNow();
}

QCoro::Task<void> NetworkScannerController::clearAllResults() {
  QPointer<NetworkScannerController> self(this);
  m_hosts.clear();
  m_rowIndex.clear();
  auto saving = m_env.saveSession(QStringList(), QStringList());
  co_await std::move(saving);
  if (!self) co_return;
  m_statusMessage = u(kResultsCleared);
  notifyNow();
}

// --- import ---

QList<DeviceImportPreview> NetworkScannerController::importPreviews() const {
  QList<DeviceImportPreview> out;
  for (const ScannedHostPtr& h : m_hosts) {
    if (!h->canImport()) continue;
    if (const auto product = productForHost(h)) out << DeviceImportPreview{h, *product};
  }
  return out;
}

QCoro::Task<std::optional<DeviceImportResult>> NetworkScannerController::importMarked() {
  if (importableCount() == 0) {
    m_errorMessage = u(kNothingImportable);
    notifyNow();
    co_return std::nullopt;
  }
  QPointer<NetworkScannerController> self(this);
  m_isImporting = true;
  m_errorMessage.reset();
  notifyNow();
  // A row left without a password gets the default of the settings: the
  // import never writes a password of its own. The row keeps what was typed.
  const QString defaultPassword = StoredSecrets::defaultDevicePassword();
  QList<DeviceImportDraft> drafts;
  for (const DeviceImportPreview& p : importPreviews()) {
    ScannedHostPtr host = p.host;
    if (host->password.isEmpty()) {
      host = std::make_shared<ScannedHost>(*p.host);
      host->password = defaultPassword;
    }
    drafts << DeviceImportDraft{host, p.product};
  }
  std::optional<DeviceImportResult> result;
  std::exception_ptr error;
  try {
    auto importing = m_env.importDrafts(drafts);
    result = co_await std::move(importing);
    if (self) co_await DeviceData::getAllDevice();
  } catch (...) {
    error = std::current_exception();
  }
  if (!self) co_return result;
  const QHash<QString, QString> tags = deviceTagMap();
  for (const ScannedHostPtr& h : m_hosts) {
    if (tags.contains(h->ip)) h->existingDeviceTag = tags.value(h->ip);
    else h->existingDeviceTag.reset();
    if (h->existingDeviceTag && !h->existingDeviceTag->isEmpty()) h->managed = false;
  }
  m_isImporting = false;
  if (error) {
    fail(error);
  } else {
    m_statusMessage =
        QStringLiteral("Imported %1, skipped %2, failed %3").arg(result->imported).arg(result->skipped).arg(result->failed);
    if (!result->errors.isEmpty()) m_errorMessage = result->errors.mid(0, 3).join(QLatin1Char('\n'));
  }
  notifyNow();
  co_return result;
}

void NetworkScannerController::dismissError() {
  m_errorMessage.reset();
  notifyNow();
}

// --- counters ---

int NetworkScannerController::aliveCount() const {
  return int(std::count_if(m_hosts.begin(), m_hosts.end(),
                           [](const ScannedHostPtr& h) { return h->state == ScannedHostState::alive && !h->stale; }));
}
int NetworkScannerController::probingCount() const {
  return int(std::count_if(m_hosts.begin(), m_hosts.end(), [](const ScannedHostPtr& h) { return h->state == ScannedHostState::probing; }));
}
int NetworkScannerController::staleCount() const {
  return int(std::count_if(m_hosts.begin(), m_hosts.end(), [](const ScannedHostPtr& h) { return h->stale && holdsStaleValue(*h); }));
}
int NetworkScannerController::markedCount() const {
  return int(std::count_if(m_hosts.begin(), m_hosts.end(), [](const ScannedHostPtr& h) { return h->managed; }));
}
int NetworkScannerController::enrichingCount() const {
  return int(std::count_if(m_hosts.begin(), m_hosts.end(), [](const ScannedHostPtr& h) { return h->enriching; }));
}
int NetworkScannerController::enrichableCount() const {
  return int(std::count_if(m_hosts.begin(), m_hosts.end(), [](const ScannedHostPtr& h) {
    return h->state == ScannedHostState::alive && !h->stale && (!h->enrichmentAttempted || !h->hasEnrichmentDetails());
  }));
}
int NetworkScannerController::importableCount() const {
  return int(std::count_if(m_hosts.begin(), m_hosts.end(), [](const ScannedHostPtr& h) { return h->canImport(); }));
}
bool NetworkScannerController::canEnrichDetails() const { return !m_isScanning && !m_isImporting && enrichableCount() >= 1; }

std::chrono::milliseconds NetworkScannerController::scanElapsed() const {
  return m_scanStart ? std::chrono::milliseconds(m_scanStart->elapsed()) : std::chrono::milliseconds(0);
}

QStringList NetworkScannerController::switchCandidateIps() const {
  QStringList out;
  for (const ScannedHostPtr& h : m_hosts)
    if (h->state == ScannedHostState::alive && !h->stale && !h->isInDeviceList()) out << h->ip;
  return out;
}

}  // namespace brelo::network_scanner
