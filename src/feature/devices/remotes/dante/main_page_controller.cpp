#include "feature/devices/remotes/dante/main_page_controller.h"

#include <algorithm>

#include <QHostAddress>

#include "common/async/start_detached.h"
#include "feature/devices/remotes/dante/constants.h"
#include "feature/devices/remotes/remote_device_args.h"
#include "feature/devices/remotes/remote_error_text.h"

namespace brelo::remotes::dante {

namespace {

QString plural(qsizetype n, const char* word) {
  return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(word)).arg(n == 1 ? QString() : QStringLiteral("s"));
}

QString framingShort(DanteArcFraming f) {
  return f == DanteArcFraming::wrap2830 ? QStringLiteral("2830") : QStringLiteral("27ff");
}

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

QString failureText(std::exception_ptr e) { return friendlyRemoteError(e); }

QHostAddress parseAddress(const QString& ip) {
  const QHostAddress a(ip.trimmed());
  if (a.isNull() || a.protocol() != QAbstractSocket::IPv4Protocol)
    throw RemoteError::socket(QStringLiteral("Invalid IP address: ") + ip);
  return a;
}

// What the receiver reports after a write; a status query that fails leaves the write unconfirmed.
QCoro::Task<std::optional<DanteArcExchangeResult>> readBack(DanteSubscriptionClient* client, QHostAddress address) {
  try {
    auto status = client->queryRxStatus(address);
    co_return co_await std::move(status);
  } catch (...) {
    co_return std::nullopt;
  }
}

}  // namespace

DanteMainPageController::DanteMainPageController(const RouteArgs* args, DantePageDialogs* dialogs,
                                                 mdns::MdnsBrowserFactory browsers, QObject* parent)
    : QObject(parent), m_dialogs(dialogs) {
  if (args && args->device) m_device = std::dynamic_pointer_cast<Device>(args->device);
  if (!m_device) {
    m_device = std::make_shared<Device>(std::move(browsers));
    const std::optional<DeviceItem> record = resolveRemoteDeviceItem(args);
    m_device->item = record.value_or(placeholderRemoteItem(QString::fromLatin1(texts::kDefaultTitle),
                                                           QStringLiteral("-15")));
  }
  m_store = std::make_unique<DanteSessionStore>(m_device->item);
  m_favorites = m_store->loadFavorites();
  m_optimistic = m_store->loadOptimisticSubs();
  m_lastKnown = m_store->loadLastKnownSubs();
  m_presets = m_store->loadPresets();
  m_version = m_store->loadProtocolVersion();
  m_device->protocolVersion = m_version;
  m_device->followRouterVersions = true;
  m_filter = m_store->loadNameFilter();
  DanteDiscovery* discovery = m_device->discovery();
  discovery->seedManualDevices(m_store->loadManualDevices());
  m_devices = discovery->devices();
  maybeAutoDialect(m_devices);
  connect(discovery, &DanteDiscovery::devicesChanged, this, [this](const QList<DanteDiscoveredDevice>& list) {
    if (!m_mounted) return;
    m_devices = list;
    maybeAutoDialect(list);
    redraw();
    startDetached(persistManuals(), QStringLiteral("Dante manual devices save"));
  });
  connect(discovery, &DanteDiscovery::phaseChanged, this, [this](DanteDiscoveryPhase p) {
    if (!m_mounted || !m_device) return;
    m_phase = p;
    m_phaseError = m_device->discovery()->error();
    redraw();
  });
}

DanteMainPageController::~DanteMainPageController() {
  // The discovery's connections to this controller end with it.
  if (m_device) m_device->dispose();
}

QString DanteMainPageController::title() const {
  return m_device->item.tag.isEmpty() ? QString::fromLatin1(texts::kDefaultTitle) : m_device->item.tag;
}

void DanteMainPageController::afterFirstFrame() {
  if (m_store->corrupt()) snack(QString::fromLatin1(texts::kCorruptWarning));
  startDetached(startDiscovery(), QStringLiteral("Dante discovery start"));
}

void DanteMainPageController::snack(const QString& text) {
  if (!m_mounted) return;
  m_messages << text;
  Q_EMIT message(text);
}

std::optional<QString> DanteMainPageController::ipOf(const DanteDiscoveredDevice& d) const {
  return d.hasIp() ? d.ip : std::nullopt;
}

QList<DanteDiscoveredDevice> DanteMainPageController::filtered() const {
  const QString q = m_filter.trimmed().toLower();
  QList<DanteDiscoveredDevice> out;
  for (const auto& d : m_devices) {
    if (!q.isEmpty() && !d.name.toLower().contains(q) && !d.ip.value_or(QString()).contains(q) &&
        !d.model.value_or(QString()).toLower().contains(q))
      continue;
    out.push_back(d);
  }
  std::stable_sort(out.begin(), out.end(), [this](const DanteDiscoveredDevice& a, const DanteDiscoveredDevice& b) {
    const bool fa = m_favorites.contains(a.name);
    const bool fb = m_favorites.contains(b.name);
    if (fa != fb) return fa;
    return a.name.toLower() < b.name.toLower();
  });
  return out;
}

QString DanteMainPageController::phaseLabel() const {
  switch (m_phase) {
    case DanteDiscoveryPhase::idle: return QString::fromUtf8(texts::kPhaseIdle);
    case DanteDiscoveryPhase::starting: return QString::fromUtf8(texts::kPhaseStarting);
    case DanteDiscoveryPhase::scanning: return QString::fromUtf8(texts::kPhaseScanning);
    case DanteDiscoveryPhase::stopped: return QString::fromUtf8(texts::kPhaseStopped);
    case DanteDiscoveryPhase::error:
      return QString::fromUtf8(texts::kPhaseError) + m_phaseError.value_or(QStringLiteral("unknown"));
  }
  return {};
}

QString DanteMainPageController::bannerLine() const {
  return phaseLabel() + QStringLiteral(" \u00b7 dialect ") + danteProtocolLabel(m_version) +
         (m_userPickedVersion ? QString() : QStringLiteral(" \u00b7 auto"));
}

QString DanteMainPageController::countLine() const {
  QString s = plural(filtered().size(), "device");
  if (!m_favorites.isEmpty()) s += QStringLiteral(" \u00b7 %1 favorite").arg(m_favorites.size());
  return s;
}

QString DanteMainPageController::emptyDevicesText() const {
  return QString::fromUtf8(m_phase == DanteDiscoveryPhase::scanning ? texts::kWaitingForAds : texts::kNoDevicesYet);
}

QString DanteMainPageController::deviceSubtitle(const DanteDiscoveredDevice& d) {
  QStringList parts;
  if (d.hasIp()) parts << *d.ip;
  if (d.routerVers && !d.routerVers->isEmpty()) parts << QStringLiteral("fw ") + *d.routerVers;
  if (d.model && !d.model->isEmpty()) parts << *d.model;
  if (d.manufacturer && !d.manufacturer->isEmpty()) parts << *d.manufacturer;
  if (!d.channels.isEmpty()) parts << QStringLiteral("%1 ch").arg(d.channels.size());
  if (d.manual) parts << QStringLiteral("manual");
  return parts.isEmpty() ? QString::fromLatin1(texts::kNoIpYet) : parts.join(QStringLiteral(" \u00b7 "));
}

DanteRoutingModel DanteMainPageController::routingModel() const {
  QList<DanteDiscoveredDevice> withIp;
  for (const auto& d : filtered())
    if (d.hasIp()) withIp.push_back(d);
  return DanteRoutingModel(withIp);
}

QString DanteMainPageController::routingInfoLine() const {
  QString s = QString::fromLatin1(texts::kRoutingInfoHead) + danteProtocolLabel(m_version);
  if (!m_userPickedVersion) s += QStringLiteral(" (auto)");
  s += QStringLiteral(" \u00b7 frame ") + framingShort(m_device->client()->framing());
  if (!m_presets.isEmpty()) s += QStringLiteral(" \u00b7 %1 preset(s)").arg(m_presets.size());
  if (m_bulkLabel) s += QStringLiteral(" \u00b7 ") + *m_bulkLabel;
  return s + QLatin1Char('.');
}

QStringList DanteMainPageController::routingEmptyLines() const {
  if (!routingModel().devicesMissingRxChannels().isEmpty())
    return {QString::fromLatin1(texts::kChanMissing1), QString::fromUtf8(texts::kChanMissing2)};
  return {QString::fromLatin1(texts::kNoRoutable1), QString::fromLatin1(texts::kNoRoutable2)};
}

QString DanteMainPageController::confidenceWord(DanteSubConfidence c) {
  switch (c) {
    case DanteSubConfidence::unknown: return QStringLiteral("unverified");
    case DanteSubConfidence::sent: return QStringLiteral("sent");
    case DanteSubConfidence::replied: return QStringLiteral("acked");
    case DanteSubConfidence::verified: return QStringLiteral("verified");
    case DanteSubConfidence::mismatch: return QStringLiteral("mismatch");
  }
  return {};
}

void DanteMainPageController::maybeAutoDialect(const QList<DanteDiscoveredDevice>& list) {
  // Once per page life: a mixed network must not flip the dialect (and
  // rewrite the record) on every announcement.
  if (m_userPickedVersion || m_autoDialectDone) return;
  for (const auto& d : list) {
    const auto v = danteProtocolFromRouterVers(d.routerVers);
    if (!v) continue;
    m_autoDialectDone = true;
    if (*v == m_version) return;
    m_version = *v;
    m_device->protocolVersion = *v;
    startDetached(m_store->saveProtocolVersion(*v), QStringLiteral("Dante dialect save"));
    return;
  }
}

DanteProtocolVersion DanteMainPageController::versionFor(const QString& rxDevice) const {
  if (m_userPickedVersion) return m_version;
  for (const auto& d : m_devices)
    if (d.name == rxDevice) return danteProtocolFromRouterVers(d.routerVers).value_or(m_version);
  return m_version;
}

QCoro::Task<void> DanteMainPageController::persistManuals() {
  QList<DanteDiscoveredDevice> manual;
  for (const auto& d : m_device->discovery()->devices())
    if (d.manual) manual.push_back(d);
  co_await m_store->saveManualDevices(manual);
}

QCoro::Task<void> DanteMainPageController::dispatchMenu(QString value) {
  if (value == QLatin1String("v44")) co_await setVersion(DanteProtocolVersion::v4_4_1_3);
  else if (value == QLatin1String("v42")) co_await setVersion(DanteProtocolVersion::v4_2_1_3);
  else if (value == QLatin1String("probe")) co_await probeArcFraming();
  else if (value == QLatin1String("debug")) toggleArcDebug();
  else if (value == QLatin1String("save_preset")) co_await savePresetFromCurrent();
  else if (value == QLatin1String("apply_preset")) co_await applyPresetFlow();
  else if (value == QLatin1String("reapply")) co_await reapplyCurrentSheet();
  else if (value == QLatin1String("clear_all")) co_await clearAllVisibleRx();
  else if (value == QLatin1String("export")) co_await exportRoutes();
  else if (value == QLatin1String("import")) co_await importRoutes();
  else if (value == QLatin1String("snapshot")) co_await snapshotLastKnown();
  else if (value == QLatin1String("diff")) co_await showDiffVsLastKnown();
  else if (value == QLatin1String("refresh")) co_await refreshDiscovery();
  else if (value == QLatin1String("start")) co_await startDiscovery();
  else if (value == QLatin1String("stop")) co_await stopDiscovery();
}

QCoro::Task<void> DanteMainPageController::startDiscovery() {
  QPointer<DanteMainPageController> self(this);
  std::exception_ptr failure;
  try {
    co_await m_device->discovery()->start();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || !m_mounted) co_return;
  if (failure) {
    m_phase = DanteDiscoveryPhase::error;
    m_phaseError = failureText(failure);
  } else {
    m_devices = m_device->discovery()->devices();
  }
  redraw();
}

QCoro::Task<void> DanteMainPageController::stopDiscovery() {
  m_device->discovery()->stop();
  if (!m_mounted) co_return;
  m_phase = m_device->discovery()->phase();
  redraw();
}

QCoro::Task<void> DanteMainPageController::refreshDiscovery() {
  QPointer<DanteMainPageController> self(this);
  std::exception_ptr failure;
  try {
    co_await m_device->discovery()->refresh();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || !m_mounted) co_return;
  if (failure) {
    snack(QStringLiteral("Refresh failed: ") + failureText(failure));
    co_return;
  }
  m_devices = m_device->discovery()->devices();
  redraw();
}

QCoro::Task<void> DanteMainPageController::addManual() {
  QPointer<DanteMainPageController> self(this);
  const std::optional<DanteManualEntry> entry = co_await m_dialogs->addDevice();
  if (!self || !m_mounted || !entry) co_return;
  const QString name = entry->name.trimmed();
  const QString ip = entry->ip.trimmed();
  if (name.isEmpty() || ip.isEmpty()) {
    snack(QString::fromLatin1(texts::kNameAndIpRequired));
    co_return;
  }
  m_device->discovery()->upsertManual(name, ip);
  m_devices = m_device->discovery()->devices();
  redraw();
  co_await persistManuals();
  if (!self) co_return;
  snack(QStringLiteral("Added ") + name);
}

QCoro::Task<void> DanteMainPageController::removeDevice(DanteDiscoveredDevice device) {
  if (!device.manual) {
    snack(QString::fromLatin1(texts::kOnlyManualRemovable));
    co_return;
  }
  m_device->discovery()->remove(device.name);
  m_devices = m_device->discovery()->devices();
  redraw();
  co_await persistManuals();
}

QCoro::Task<void> DanteMainPageController::toggleFavorite(QString name) {
  if (m_favorites.contains(name))
    m_favorites.remove(name);
  else
    m_favorites.insert(name);
  redraw();
  co_await m_store->saveFavorites(m_favorites);
}

QCoro::Task<void> DanteMainPageController::setFilter(QString text) {
  m_filter = text;
  redraw();
  co_await m_store->saveNameFilter(text.trimmed());
}

QCoro::Task<void> DanteMainPageController::setVersion(DanteProtocolVersion v) {
  m_version = v;
  m_device->protocolVersion = v;
  m_userPickedVersion = true;
  m_device->followRouterVersions = false;
  redraw();
  co_await m_store->saveProtocolVersion(v);
}

void DanteMainPageController::toggleArcDebug() {
  m_showArcDebug = !m_showArcDebug;
  redraw();
}

void DanteMainPageController::requestStop() {
  if (!m_bulkLabel) return;
  m_stopRequested = true;
  redraw();
}

QCoro::Task<void> DanteMainPageController::probeArcFraming() {
  std::optional<DanteDiscoveredDevice> target;
  for (const auto& d : m_devices)
    if (d.hasIp()) {
      target = d;
      break;
    }
  if (!target) {
    snack(QString::fromLatin1(texts::kNeedIpToProbe));
    co_return;
  }
  QPointer<DanteMainPageController> self(this);
  m_actionBusy = true;
  redraw();
  std::exception_ptr failure;
  std::optional<DanteArcFraming> framing;
  try {
    const QHostAddress address = parseAddress(*target->ip);
    auto probe = m_device->client()->probeFraming(address);
    framing = co_await std::move(probe);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure)
    snack(QStringLiteral("Probe failed: ") + failureText(failure));
  else if (!framing)
    snack(QStringLiteral("No ARC reply from %1 (tried 2830 + 27ff). Check LAN / Local Network permission.")
              .arg(target->name));
  else
    snack(QStringLiteral("ARC reply from %1 via %2 framing.").arg(target->name, framingShort(*framing)));
  if (m_mounted) {
    m_actionBusy = false;
    redraw();
  }
}

QCoro::Task<void> DanteMainPageController::subscribeRow(DanteRxEndpoint rx, DanteTxEndpoint tx) {
  if (!rx.device.hasIp()) {
    snack(QStringLiteral("RX %1 has no IP yet.").arg(rx.device.name));
    co_return;
  }
  if (auto warning = DanteRoutingModel::sampleRateMismatchWarning(m_devices, rx, tx))
    snack(*warning + QStringLiteral(" \u2014 sending anyway"));
  QPointer<DanteMainPageController> self(this);
  const QString key = rx.key();
  beginRowAction(key);
  std::exception_ptr failure;
  try {
    const QHostAddress address = parseAddress(*rx.device.ip);
    DanteSubscriptionClient* client = m_device->client();
    auto make = client->makeSubscription(rx.channelId, address, tx.channelName, tx.deviceName,
                                         versionFor(rx.device.name));
    const DanteArcExchangeResult write = co_await std::move(make);
    const std::optional<DanteArcExchangeResult> query = co_await readBack(client, address);
    if (self) {
      const DanteSubConfidence c =
          DanteSubscriptionClient::confidenceForMake(query, tx.channelName, tx.deviceName, write);
      const DanteSubscription sub{rx.device.name, rx.channelId, tx.deviceName, tx.channelName, c};
      if (co_await keepRowState(key, sub, DanteRouteApplier::formatDebug(write, query)))
        snack(QStringLiteral("Subscribed %1 \u2190 %2 / %3 (%4)")
                  .arg(rx.title(), tx.deviceName, tx.channelName, confidenceWord(c)));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) endRowAction(QStringLiteral("Subscribe failed: "), failure);
}

QCoro::Task<void> DanteMainPageController::clearRow(DanteRxEndpoint rx) {
  if (!rx.device.hasIp()) {
    snack(QStringLiteral("RX %1 has no IP yet.").arg(rx.device.name));
    co_return;
  }
  QPointer<DanteMainPageController> self(this);
  const QString key = rx.key();
  beginRowAction(key);
  const std::optional<DanteSubscription> prev =
      m_optimistic.contains(key) ? std::optional<DanteSubscription>(m_optimistic.value(key)) : std::nullopt;
  std::exception_ptr failure;
  try {
    const QHostAddress address = parseAddress(*rx.device.ip);
    DanteSubscriptionClient* client = m_device->client();
    auto clear = client->clearSubscription(rx.channelId, address, versionFor(rx.device.name));
    const DanteArcExchangeResult write = co_await std::move(clear);
    const std::optional<DanteArcExchangeResult> query = co_await readBack(client, address);
    if (self) {
      const std::optional<QString> oldChannel = prev ? std::optional<QString>(prev->txChannel) : std::nullopt;
      const std::optional<QString> oldDevice = prev ? std::optional<QString>(prev->txDevice) : std::nullopt;
      const DanteSubConfidence c = DanteSubscriptionClient::confidenceForClear(oldChannel, oldDevice, query, write);
      if (co_await keepRowState(key, std::nullopt, DanteRouteApplier::formatDebug(write, query)))
        snack(QStringLiteral("Cleared %1 (%2)").arg(rx.title(), confidenceWord(c)));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) endRowAction(QStringLiteral("Clear failed: "), failure);
}

QCoro::Task<void> DanteMainPageController::reverifyRow(DanteRxEndpoint rx) {
  const QString key = rx.key();
  if (!m_optimistic.contains(key) || !rx.device.hasIp()) co_return;
  const DanteSubscription sub = m_optimistic.value(key);
  QPointer<DanteMainPageController> self(this);
  beginRowAction(key);
  std::exception_ptr failure;
  try {
    const QHostAddress address = parseAddress(*rx.device.ip);
    auto status = m_device->client()->queryRxStatus(address);
    const DanteArcExchangeResult query = co_await std::move(status);
    if (self) {
      DanteSubConfidence c = DanteSubConfidence::mismatch;
      if (query.replies.isEmpty())
        c = DanteSubConfidence::sent;
      else if (DanteSubscriptionClient::repliesContainAscii(query.replies, sub.txDevice) &&
               DanteSubscriptionClient::repliesContainAscii(query.replies, sub.txChannel))
        c = DanteSubConfidence::verified;
      if (co_await keepRowState(key, sub.copyWith(c), DanteRouteApplier::formatDebug(std::nullopt, query)))
        snack(QStringLiteral("Recheck %1: %2").arg(rx.title(), confidenceWord(c)));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) endRowAction(QStringLiteral("Recheck failed: "), failure);
}

void DanteMainPageController::beginRowAction(const QString& key) {
  m_actionBusy = true;
  m_busyKey = key;
  redraw();
}

void DanteMainPageController::endRowAction(const QString& failedPrefix, std::exception_ptr failure) {
  if (failure) snack(failedPrefix + failureText(failure));
  if (m_mounted) {
    m_actionBusy = false;
    m_busyKey.reset();
    redraw();
  }
}

// The row shows its new state at once and keeps it; false when the page went away meanwhile.
QCoro::Task<bool> DanteMainPageController::keepRowState(QString key, std::optional<DanteSubscription> sub,
                                                        QString debug) {
  QPointer<DanteMainPageController> self(this);
  if (m_mounted) {
    if (sub) m_optimistic.insert(key, *sub);
    else m_optimistic.remove(key);
    m_arcDebug.insert(key, debug);
    redraw();
  }
  co_await m_store->saveOptimisticSubs(m_optimistic);
  co_return !self.isNull();
}

QCoro::Task<void> DanteMainPageController::runBulk(bool isClear, QString label, BulkRun run) {
  QPointer<DanteMainPageController> self(this);
  m_actionBusy = true;
  m_stopRequested = false;
  m_bulkLabel = label + QStringLiteral("\u2026");
  redraw();
  DanteOnProgress onProgress = [self, label](int i, int n, const DanteRouteEntry& e) {
    if (!self || !self->m_mounted) return;
    self->m_bulkLabel =
        QStringLiteral("%1 %2/%3 \u00b7 %4").arg(label, QString::number(i), QString::number(n), e.key());
    // A tick changes the routing line alone: rebuilding every card for it
    // would hold the event loop while the run's replies wait.
    Q_EMIT self->progressChanged();
  };
  DanteIsCancelled isCancelled = [self] { return !self || self->m_stopRequested; };
  std::exception_ptr failure;
  try {
    auto running = run(onProgress, isCancelled);
    const DanteRouteApplyResult result = co_await std::move(running);
    if (self) {
      co_await mergeApplyResult(result, isClear);
      if (self) {
        const bool cancelled = std::any_of(result.items.begin(), result.items.end(), [](const auto& i) {
          return i.error == QLatin1String(kDanteCancelledText);
        });
        if (cancelled)
          snack(QStringLiteral("Stopped: %1 ok, %2 failed/skipped").arg(result.okCount()).arg(result.failCount()));
        else
          snack(QStringLiteral("%1 done: %2 ok, %3 failed")
                    .arg(label, QString::number(result.okCount()), QString::number(result.failCount())));
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) snack(label + QStringLiteral(" failed: ") + failureText(failure));
  if (m_mounted) {
    m_actionBusy = false;
    m_bulkLabel.reset();
    m_stopRequested = false;
    redraw();
  }
}

QCoro::Task<void> DanteMainPageController::mergeApplyResult(DanteRouteApplyResult result, bool isClear) {
  DanteSubscriptionMap grid = m_optimistic;
  for (const auto& item : result.items) {
    if (!item.ok) continue;
    const QString key = item.entry.key();
    if (isClear)
      grid.remove(key);
    else
      grid.insert(key, DanteSubscription{item.entry.rxDevice, item.entry.rxChannelId, item.entry.txDevice,
                                         item.entry.txChannel, item.confidence});
    if (item.debug) m_arcDebug.insert(key, *item.debug);
  }
  m_optimistic = grid;
  m_lastKnown = grid;
  QPointer<DanteMainPageController> self(this);
  co_await m_store->saveOptimisticSubs(grid);
  if (!self) co_return;
  co_await m_store->saveLastKnownSubs(grid);
  if (self && m_mounted) redraw();
}

QCoro::Task<void> DanteMainPageController::clearAllVisibleRx() {
  const QList<DanteRxEndpoint> rx = routingModel().rxEndpoints();
  if (rx.isEmpty()) {
    snack(QStringLiteral("No RX endpoints to clear."));
    co_return;
  }
  QPointer<DanteMainPageController> self(this);
  const QString text =
      QStringLiteral("Clears %1 receive channel(s) on the LAN. Experimental \u2014 verify in Dante Controller.")
          .arg(rx.size());
  auto asking = m_dialogs->confirm(QStringLiteral("Clear all visible RX?"), text, QString::fromLatin1(texts::kClear));
  const bool ok = co_await std::move(asking);
  if (!ok || !self || !m_mounted) co_return;
  QList<DanteRouteEntry> entries;
  for (const auto& e : rx) {
    const DanteSubscription sub = m_optimistic.value(e.key());
    entries.push_back(DanteRouteEntry{e.device.name, e.channelId, sub.txDevice, sub.txChannel, e.channelName});
  }
  std::shared_ptr<Device> device = m_device;
  BulkRun clearing = [device, entries](DanteOnProgress p, DanteIsCancelled c) {
    return device->clearRoutes(entries, std::move(c), std::move(p));
  };
  auto bulk = runBulk(true, QStringLiteral("Clearing RX"), std::move(clearing));
  co_await std::move(bulk);
}

QCoro::Task<void> DanteMainPageController::reapplyCurrentSheet() {
  if (m_optimistic.isEmpty()) {
    snack(QStringLiteral("No current routes to re-apply."));
    co_return;
  }
  const DanteRouteSheet sheet = DanteRouteSheet::fromSubscriptions(m_optimistic);
  QPointer<DanteMainPageController> self(this);
  const QString text =
      QStringLiteral("Sends %1 subscription(s) again. Useful after reboot / lost routes.").arg(sheet.routes.size());
  auto asking = m_dialogs->confirm(QStringLiteral("Re-apply current sheet?"), text, QString::fromLatin1(texts::kApply));
  const bool ok = co_await std::move(asking);
  if (!ok || !self || !m_mounted) co_return;
  std::shared_ptr<Device> device = m_device;
  const QList<DanteRouteEntry> routes = sheet.routes;
  BulkRun applying = [device, routes](DanteOnProgress p, DanteIsCancelled c) {
    return device->applyRoutes(routes, std::move(c), std::move(p));
  };
  auto bulk = runBulk(false, QStringLiteral("Re-applying sheet"), std::move(applying));
  co_await std::move(bulk);
}

QCoro::Task<void> DanteMainPageController::importRoutes() {
  QPointer<DanteMainPageController> self(this);
  const QString initial = m_dialogs->clipboardText().trimmed();
  const std::optional<QString> text = co_await m_dialogs->pasteRouteSheet(initial);
  if (!self || !m_mounted || !text) co_return;
  DanteRouteSheet sheet;
  try {
    sheet = DanteRouteSheet::parse(*text);
  } catch (const DanteFormatError& e) {
    snack(QStringLiteral("Import failed: ") + e.message);
    co_return;
  }
  if (sheet.routes.isEmpty()) {
    snack(QStringLiteral("Import contained no valid routes."));
    co_return;
  }
  const qsizetype n = sheet.routes.size();
  auto asking = m_dialogs->importChoice(QStringLiteral("Import %1 route(s)").arg(n));
  const std::optional<QString> choice = co_await std::move(asking);
  if (!self || !m_mounted || !choice) co_return;
  m_optimistic = sheet.toSubscriptionMap();
  redraw();
  co_await m_store->saveOptimisticSubs(m_optimistic);
  if (!self) co_return;
  if (*choice == QLatin1String("apply")) {
    std::shared_ptr<Device> device = m_device;
    const QList<DanteRouteEntry> routes = sheet.routes;
    BulkRun applying = [device, routes](DanteOnProgress p, DanteIsCancelled c) {
      return device->applyRoutes(routes, std::move(c), std::move(p));
    };
    auto bulk = runBulk(false, QStringLiteral("Import apply"), std::move(applying));
    co_await std::move(bulk);
  } else {
    snack(QStringLiteral("Loaded %1 route(s) into the grid").arg(n));
  }
}

QCoro::Task<void> DanteMainPageController::exportRoutes() {
  if (m_optimistic.isEmpty()) {
    snack(QStringLiteral("No routes to export."));
    co_return;
  }
  QPointer<DanteMainPageController> self(this);
  const std::optional<QString> format = co_await m_dialogs->exportFormat();
  if (!self || !m_mounted || !format) co_return;
  const DanteRouteSheet sheet = DanteRouteSheet::fromSubscriptions(m_optimistic, m_device->item.tag);
  const QString text = *format == QLatin1String("csv") ? sheet.toCsv() : sheet.toJsonString();
  m_dialogs->setClipboardText(text);
  snack(QStringLiteral("Copied %1 route(s) as %2").arg(sheet.routes.size()).arg(format->toUpper()));
}

QCoro::Task<void> DanteMainPageController::applyPresetFlow() {
  if (m_presets.isEmpty()) {
    snack(QStringLiteral("No presets yet \u2014 save the current routing grid first."));
    co_return;
  }
  QPointer<DanteMainPageController> self(this);
  auto picking = m_dialogs->pickPreset(m_presets);
  const std::optional<DantePresetChoice> choice = co_await std::move(picking);
  if (!self || !m_mounted || !choice) co_return;
  if (choice->action == DantePresetChoice::Action::remove) {
    const QString name = choice->preset.name;
    co_await m_store->deletePreset(name);
    if (!self) co_return;
    m_presets = m_store->loadPresets();
    redraw();
    snack(QStringLiteral("Deleted preset ") + quoted(name));
    co_return;
  }
  const DanteRoutePreset preset = choice->preset;
  const QString text =
      QStringLiteral("Will send %1 subscription(s) over ARC. Experimental \u2014 verify in Dante Controller.")
          .arg(preset.routes.size());
  auto asking = m_dialogs->confirm(QStringLiteral("Apply ") + quoted(preset.name) + QLatin1Char('?'), text,
                                   QString::fromLatin1(texts::kApply));
  const bool ok = co_await std::move(asking);
  if (!ok || !self || !m_mounted) co_return;
  std::shared_ptr<Device> device = m_device;
  BulkRun applying = [device, preset](DanteOnProgress p, DanteIsCancelled c) {
    return device->applyPresetRoutes(preset, std::move(c), std::move(p));
  };
  auto bulk = runBulk(false, QStringLiteral("Applying ") + preset.name, std::move(applying));
  co_await std::move(bulk);
}

QCoro::Task<void> DanteMainPageController::savePresetFromCurrent() {
  if (m_optimistic.isEmpty()) {
    snack(QStringLiteral("No routes to save."));
    co_return;
  }
  QPointer<DanteMainPageController> self(this);
  const std::optional<QString> name = co_await m_dialogs->presetName();
  if (!self || !m_mounted || !name) co_return;
  DanteRoutePreset preset;
  preset.name = *name;
  preset.routes = DanteRouteSheet::fromSubscriptions(m_optimistic).routes;
  preset.savedAt = danteUtcNow();
  co_await m_store->upsertPreset(preset);
  if (!self) co_return;
  m_presets = m_store->loadPresets();
  redraw();
  snack(QStringLiteral("Saved preset %1 (%2 routes)").arg(quoted(preset.name), QString::number(preset.routes.size())));
}

QCoro::Task<void> DanteMainPageController::snapshotLastKnown() {
  m_lastKnown = m_optimistic;
  QPointer<DanteMainPageController> self(this);
  co_await m_store->saveLastKnownSubs(m_lastKnown);
  if (!self) co_return;
  snack(QStringLiteral("Saved last-known snapshot (%1 routes)").arg(m_lastKnown.size()));
}

QCoro::Task<void> DanteMainPageController::showDiffVsLastKnown() {
  const DanteRouteDiff diff = DanteRouteDiff::compare(DanteRouteDiff::mapFromSubscriptions(m_lastKnown),
                                                      DanteRouteDiff::mapFromSubscriptions(m_optimistic));
  if (!m_mounted) co_return;
  auto showing = m_dialogs->showDiff(diff);
  co_await std::move(showing);
}

}  // namespace brelo::remotes::dante
