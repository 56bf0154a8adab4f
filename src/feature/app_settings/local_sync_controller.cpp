#include "feature/app_settings/local_sync_controller.h"

#include <algorithm>

#include <QPointer>
#include <QSysInfo>

#include "common/app_shell.h"
#include "common/debug_log.h"
#include "common/async/precise_timer.h"
#include "common/json.h"
#include "common/socket_support.h"
#include "common/async/async_latch.h"
#include "common/async/cancel_token.h"
#include "common/async/start_detached.h"
#include "data/device_data.h"
#include "feature/app_settings/local_sync_constants.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/persistence/received_layouts.h"
#include "services/sync_discovery_io.h"
#include "services/sync_service.h"

namespace brelo {

using namespace local_sync_text;

QString devicePolicyLabel(DevicePolicy policy) {
  switch (policy) {
    case DevicePolicy::automatic: return QString::fromUtf8(kPolicyAuto);
    case DevicePolicy::upsertKeepOthers: return QString::fromUtf8(kPolicyUpsert);
    case DevicePolicy::replaceAll: return QString::fromUtf8(kPolicyReplace);
    case DevicePolicy::insertOnly: return QString::fromUtf8(kPolicyInsert);
  }
  return {};
}

QString syncSendScopeLabel(SyncSendScope scope) {
  switch (scope) {
    case SyncSendScope::all: return QString::fromUtf8(kScopeAll);
    case SyncSendScope::single: return QString::fromUtf8(kScopeSingle);
    case SyncSendScope::selected: return QString::fromUtf8(kScopeSelected);
  }
  return {};
}

QString syncPayloadFormatLabel(SyncPayloadFormat format) {
  return QString::fromUtf8(format == SyncPayloadFormat::modern ? kFormatModern : kFormatLegacy);
}

SyncReceiveOperation operationSent(DevicePolicy policy) {
  switch (policy) {
    case DevicePolicy::replaceAll: return SyncReceiveOperation::replaceAll;
    case DevicePolicy::insertOnly: return SyncReceiveOperation::insertOnly;
    case DevicePolicy::automatic:
    case DevicePolicy::upsertKeepOthers: break;
  }
  return SyncReceiveOperation::upsertKeepOthers;
}

SyncReceiveOperation operationApplied(DevicePolicy policy, SyncReceiveOperation incoming) {
  return policy == DevicePolicy::automatic ? incoming : operationSent(policy);
}

namespace {
// The merge behaviour's own menu label, never its wire word.
QString syncOperationMenuLabel(SyncReceiveOperation operation) {
  switch (operation) {
    case SyncReceiveOperation::replaceAll: return QString::fromUtf8(kPolicyReplace);
    case SyncReceiveOperation::insertOnly: return QString::fromUtf8(kPolicyInsert);
    case SyncReceiveOperation::upsertKeepOthers: break;
  }
  return QString::fromUtf8(kPolicyUpsert);
}
}  // namespace

QString toUserMessage(const SyncApplyResult& r) {
  return QStringLiteral("Sync applied (%1): inserted=%2, updated=%3, skipped=%4, failed=%5")
      .arg(syncOperationMenuLabel(r.operation))
      .arg(r.inserted)
      .arg(r.updated)
      .arg(r.skipped)
      .arg(r.failed);
}

QString incomingSenderLine(const QString& senderName, const QString& senderIp) {
  constexpr qsizetype kShownNameChars = 64;
  QString name = senderName.simplified();
  if (name.size() > kShownNameChars) name = name.left(kShownNameChars) + QChar(0x2026);
  return QString::fromUtf8(kIncomingSenderName).arg(name, senderIp);
}

QString incomingSyncQuestion(const IncomingSyncRequest& r) {
  QString text = QString::fromUtf8(kIncomingText).arg(r.senderIp, QString::number(r.deviceCount));
  if (r.senderName) text += QLatin1Char('\n') + incomingSenderLine(*r.senderName, r.senderIp);
  text += QStringLiteral("\n\n") + QString::fromUtf8(kIncomingOperation).arg(syncOperationMenuLabel(r.operation));
  text += QStringLiteral("\n\n") + QString::fromUtf8(kIncomingExpires).arg(r.timeoutSeconds);
  return text;
}

LocalSyncEnvironment LocalSyncEnvironment::standard() {
  LocalSyncEnvironment env;
  env.receiveStatus = [] { return SyncReceiveStatus{syncReceiveRunning(), syncReceivePort(), syncReceiveOwner()}; };
  env.scan = [](std::chrono::milliseconds d) { return scanForRecipients(d); };
  env.resolve = [] { return resolveLocalSyncNetworkInfo(); };
  env.send = [](QString host, int port, Json devices, SyncPayloadFormat format, SyncReceiveOperation op) {
    return sendConfigTo(std::move(host), port, std::move(devices), format, op);
  };
  env.startServer = [](int port, SyncPayloadHandler handler, QString owner) {
    return startSyncReceiveServer(port, std::move(handler), owner);
  };
  env.stopServer = [](QString owner) { return stopSyncReceiveServer(owner); };
  env.startResponder = [](QString ip, int port) { return startDiscoveryResponder(ip, port); };
  env.stopResponder = [] { stopDiscoveryResponder(); };
  env.message = [](QString text) { showRSnackbar(text); };
  return env;
}

struct LocalSyncController::Pending {
  IncomingSyncRequest request;
  AsyncLatch decided;
  bool apply = false;
  PreciseTimer timer;
};

LocalSyncController::LocalSyncController(LocalSyncEnvironment env, QObject* parent)
    : QObject(parent), m_env(std::move(env)) {
  m_scanTimer.setInterval(m_env.scanPeriod);
  m_ownershipTimer.setInterval(m_env.ownershipPeriod);
  connect(&m_scanTimer, &QTimer::timeout, this,
          [this] { startDetached(runAutoRecipientScan(), QStringLiteral("local sync scan")); });
  connect(&m_ownershipTimer, &QTimer::timeout, this, [this] { refreshReceiveOwnership(); });
}

LocalSyncController::~LocalSyncController() { dispose(); }

void LocalSyncController::message(const QString& text) {
  if (m_env.message) m_env.message(text);
}

void LocalSyncController::start() {
  m_shown = true;
  refreshReceiveOwnership();
  m_ownershipTimer.start();
  loadMyIp();
  startDetached(runAutoRecipientScan(), QStringLiteral("local sync scan"));
  m_scanTimer.start();
}

QCoro::Task<void> LocalSyncController::leave() {
  if (receiving) {
    m_env.stopServer(QString::fromLatin1(sync_receive_text::kOwnerUi));
    m_env.stopResponder();
    receiving = false;
    mcpOwnsReceive = false;
    Q_EMIT changed();
  }
  co_return;
}

void LocalSyncController::dispose() {
  if (!m_shown) return;
  m_shown = false;
  m_scanTimer.stop();
  m_ownershipTimer.stop();
  if (receiving) {
    m_env.stopServer(QString::fromLatin1(sync_receive_text::kOwnerUi));
    m_env.stopResponder();
    receiving = false;
  }
  resolvePending(false);
}

SyncReceiveStatus LocalSyncController::receiveStatus() const {
  return m_env.receiveStatus ? m_env.receiveStatus() : SyncReceiveStatus{};
}

void LocalSyncController::refreshReceiveOwnership() {
  const SyncReceiveStatus status = receiveStatus();
  const bool running = status.running;
  const std::optional<QString> owner = status.owner;
  const bool mcp = running && owner == QLatin1String(sync_receive_text::kOwnerMcp);
  bool nowReceiving = receiving;
  if (!running) nowReceiving = false;
  else if (owner == QLatin1String(sync_receive_text::kOwnerUi)) nowReceiving = true;
  if (mcp == mcpOwnsReceive && nowReceiving == receiving) return;
  mcpOwnsReceive = mcp;
  receiving = nowReceiving;
  Q_EMIT changed();
}

void LocalSyncController::loadMyIp() {
  loadingIps = true;
  Q_EMIT changed();
  const LocalSyncNetworkInfo info = m_env.resolve ? m_env.resolve() : LocalSyncNetworkInfo{};
  if (!m_shown) return;
  myIp = info.primaryIp.value_or(QString::fromUtf8(kUnableToGetIp));
  allIps = info.allIpv4;
  loadingIps = false;
  Q_EMIT changed();
}

QCoro::Task<void> LocalSyncController::runAutoRecipientScan() {
  if (!m_shown || scanRunning) co_return;
  QPointer<LocalSyncController> self(this);
  scanRunning = true;
  Q_EMIT changed();
  QList<SyncRecipient> found;
  std::optional<QString> error;
  try {
    const std::chrono::milliseconds duration = m_env.scanDuration;
    found = co_await m_env.scan(duration);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!self) co_return;
  lastScanError = error;
  if (m_shown) {
    refreshReceiveOwnership();
    // Known ones stay; new ones only while there is room (any peer may answer).
    for (const SyncRecipient& r : found)
      if (!recipients.contains(r) && recipients.size() < kMaxSyncRecipients) recipients << r;
    std::sort(recipients.begin(), recipients.end(),
              [](const SyncRecipient& a, const SyncRecipient& b) { return a.text() < b.text(); });
    scannedOnce = true;
  }
  scanRunning = false;
  Q_EMIT changed();
}

std::optional<int> LocalSyncController::port() const {
  bool ok = false;
  const int p = portText.trimmed().toInt(&ok);
  if (!ok || p < 1 || p > 65535) return std::nullopt;
  return p;
}

QCoro::Task<void> LocalSyncController::toggleReceiving() {
  refreshReceiveOwnership();
  const std::optional<int> before = receiveStatus().port;
  const QString runningPort = before ? QString::number(*before) : QStringLiteral("?");
  if (mcpOwnsReceive && !receiving) {
    message(QString::fromUtf8(kMcpAlready).arg(runningPort));
    co_return;
  }
  if (receiving) {
    m_env.stopServer(QString::fromLatin1(sync_receive_text::kOwnerUi));
    m_env.stopResponder();
    receiving = false;
    mcpOwnsReceive = false;
    Q_EMIT changed();
    message(QString::fromUtf8(kReceivingStopped));
    co_return;
  }
  const std::optional<int> p = port();
  if (!p) {
    message(QString::fromUtf8(kInvalidPort));
    co_return;
  }
  QPointer<LocalSyncController> self(this);
  SyncPayloadHandler handler = [self](SyncRequestPayload payload, SyncSender sender) -> QCoro::Task<void> {
    if (!self) throw std::runtime_error(kDeclined);
    co_await self->handleIncoming(std::move(payload), std::move(sender));
  };
  const bool started = m_env.startServer(*p, std::move(handler), QString::fromLatin1(sync_receive_text::kOwnerUi));
  const bool addressKnown = myIp && *myIp != QLatin1String(kUnableToGetIp);
  if (started && m_shown && addressKnown) m_env.startResponder(*myIp, *p);
  if (!m_shown) co_return;
  receiving = started;
  const SyncReceiveStatus status = receiveStatus();
  const std::optional<QString> owner = status.owner;
  mcpOwnsReceive = !started && status.running && owner == QLatin1String(sync_receive_text::kOwnerMcp);
  Q_EMIT changed();
  if (started) co_return;
  const std::optional<int> running = status.port;
  if (owner == QLatin1String(sync_receive_text::kOwnerUi) && running && *running != *p)
    message(QString::fromUtf8(kAlreadyOnPort).arg(*running).arg(*p));
  else if (!owner)
    message(QString::fromUtf8(kFailedToStart));
  else
    message(QString::fromUtf8(kAlreadyOwner)
                .arg(*owner)
                .arg(running ? QStringLiteral(" on ") + QString::number(*running) : QString()));
}

Json LocalSyncController::buildSelectedDeviceMaps() const {
  Json maps = Json::array();
  const QList<DeviceItem>& all = DeviceData::allDevices();
  if (all.isEmpty()) return maps;
  switch (scope) {
    case SyncSendScope::all:
      for (const DeviceItem& d : all) maps.push_back(d.toMap());
      break;
    case SyncSendScope::single:
      if (!singleDevice) break;
      for (const DeviceItem& d : all)
        if (d.id == *singleDevice) {
          maps.push_back(d.toMap());
          break;
        }
      break;
    case SyncSendScope::selected:
      for (const DeviceItem& d : all)
        if (selectedDevices.contains(d.id)) maps.push_back(d.toMap());
      break;
  }
  return maps;
}

QCoro::Task<void> LocalSyncController::sendConfig() {
  const QString host = recipientText.trimmed();
  if (host.isEmpty()) {
    message(QString::fromUtf8(kEnterRecipient));
    co_return;
  }
  // The address becomes the request's host: nothing but a dotted IPv4 address.
  if (!net::checkIp(host)) {
    message(QString::fromUtf8(kInvalidRecipient));
    co_return;
  }
  const std::optional<int> p = port();
  if (!p) {
    message(QString::fromUtf8(kInvalidPort));
    co_return;
  }
  Json maps = buildSelectedDeviceMaps();
  if (maps.empty()) {
    message(QString::fromUtf8(kNoDevicesToSend));
    co_return;
  }
  QPointer<LocalSyncController> self(this);
  sending = true;
  Q_EMIT changed();
  std::optional<QString> failure;
  QString receiverSaid;
  try {
    const SyncReceiveOperation op = operationSent(policy);
    const SyncPayloadFormat form = format;
    const int sendPort = *p;
    receiverSaid = co_await m_env.send(host, sendPort, std::move(maps), form, op);
  } catch (const SyncSendError& e) {
    failure = e.message();
    receiverSaid = e.receiverMessage();
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!self || !m_shown) co_return;
  if (failure) {
    // The user reads what happened; the raw answer goes to the log.
    debugLog(QStringLiteral("LocalSync send failed: ") + *failure);
    const bool declined = failure->startsWith(QString::fromLatin1(sync_send_text::kSyncFailed) + QStringLiteral("400"));
    if (declined && !receiverSaid.isEmpty()) message(QString::fromUtf8(kSendRefusedBy) + receiverSaid);
    else message(declined ? QString::fromUtf8(kSendDeclined) : QString::fromUtf8(kSendFailed) + *failure);
  } else if (!receiverSaid.isEmpty() && receiverSaid != QLatin1String(sync_receive_text::kConfigApplied)) {
    // The receiver stored only part of the list: the user reads its counts.
    message(QString::fromUtf8(kSentInPart) + receiverSaid);
  } else {
    message(QString::fromUtf8(kSentOk));
  }
  sending = false;
  Q_EMIT changed();
}

QString LocalSyncController::deviceLabel(const DeviceItem& d) {
  QString label = d.tag.trimmed().isEmpty() ? d.displayName : d.tag;
  label += QLatin1Char(' ');
  if (!d.ipaddr.trimmed().isEmpty()) label += QLatin1Char('[') + d.ipaddr + QLatin1Char(']');
  label += QStringLiteral(" [ID: ") + QString::number(d.id) + QLatin1Char(']');
  return label;
}

QString LocalSyncController::scopeSummary() const {
  const QList<DeviceItem>& all = DeviceData::allDevices();
  switch (scope) {
    case SyncSendScope::all: return QString::fromUtf8(kSummaryAll).arg(all.size());
    case SyncSendScope::selected: return QString::fromUtf8(kSummarySelected).arg(selectedDevices.size());
    case SyncSendScope::single:
      if (!singleDevice) return QString::fromUtf8(kSummaryNoSingle);
      for (const DeviceItem& d : all)
        if (d.id == *singleDevice) return QString::fromUtf8(kSummarySingle).arg(deviceLabel(d));
      return QString::fromUtf8(kSummaryUnavailable);
  }
  return {};
}

void LocalSyncController::setScope(SyncSendScope s) {
  scope = s;
  if (s == SyncSendScope::single) {
    if (!singleDevice && !DeviceData::allDevices().isEmpty()) singleDevice = DeviceData::allDevices().first().id;
  } else {
    singleDevice.reset();
  }
  Q_EMIT changed();
}

void LocalSyncController::setPolicy(DevicePolicy p) {
  policy = p;
  Q_EMIT changed();
}

void LocalSyncController::setFormat(SyncPayloadFormat f) {
  format = f;
  Q_EMIT changed();
}

void LocalSyncController::setSingleDevice(std::optional<int> id) {
  singleDevice = id;
  Q_EMIT changed();
}

void LocalSyncController::setSelectedDevices(QSet<int> ids) {
  selectedDevices = std::move(ids);
  Q_EMIT changed();
}

void LocalSyncController::setHelpExpanded(bool open) {
  helpExpanded = open;
  Q_EMIT changed();
}

void LocalSyncController::fillRecipient(const SyncRecipient& r) {
  recipientText = r.host;
  portText = QString::number(r.port);
  Q_EMIT changed();
}

QString LocalSyncController::troubleshootingText() const {
  const QString p = portText.trimmed().isEmpty() ? QStringLiteral("8081") : portText.trimmed();
  return QString::fromUtf8(kHelpLan) + QStringLiteral("\n\n") + QString::fromUtf8(kHelpFirewall).arg(p) +
         QStringLiteral("\n\n") + QString::fromUtf8(kHelpWindows) + QStringLiteral("\n\n") +
         QString::fromUtf8(kHelpIos);
}

std::optional<QString> LocalSyncController::receiveUrl() const {
  if (!(receiving || mcpOwnsReceive)) return std::nullopt;
  if (!myIp || *myIp == QLatin1String(kUnableToGetIp)) return std::nullopt;
  const std::optional<int> running = receiveStatus().port;
  const QString p = running ? QString::number(*running) : portText.trimmed();
  QString url = QStringLiteral("http://") + *myIp + QLatin1Char(':') + p + QString::fromLatin1(sync_receive_text::kPath);
  if (mcpOwnsReceive) url += QString::fromUtf8(kMcpSuffix);
  return url;
}

QString LocalSyncController::buildSyncDiagnostics() const {
  const SyncReceiveStatus status = receiveStatus();
  const std::optional<QString> owner = status.owner;
  const std::optional<int> running = status.port;
  auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
  QStringList lines;
  // The platform this build runs on.
  lines << QStringLiteral("platform: ") + QSysInfo::kernelType();
  lines << QStringLiteral("primary_ip: ") + myIp.value_or(QString());
  lines << QStringLiteral("all_ipv4: ") + allIps.join(QStringLiteral(", "));
  lines << QStringLiteral("sync_http_port: ") + portText.trimmed();
  lines << QStringLiteral("discovery_udp_port: %1").arg(sync_discovery::kDiscoveryPort);
  lines << QStringLiteral("receiving: ") + flag(receiving);
  lines << QStringLiteral("mcp_owns_receive: ") + flag(mcpOwnsReceive);
  lines << QStringLiteral("receive_owner: %1 port: %2")
               .arg(owner.value_or(QStringLiteral("-")), running ? QString::number(*running) : QStringLiteral("-"));
  lines << QStringLiteral("discovery_available: true");
  lines << QStringLiteral("recipients_found: %1").arg(recipients.size());
  lines << QStringLiteral("last_scan_error: ") + lastScanError.value_or(QStringLiteral("(none)"));
  return lines.join(QLatin1Char('\n'));
}

void LocalSyncController::copyDiagnostics() {
  if (m_env.copyToClipboard) m_env.copyToClipboard(buildSyncDiagnostics());
  message(QString::fromUtf8(kDiagnosticsCopied));
}

std::optional<IncomingSyncRequest> LocalSyncController::pendingIncoming() const {
  if (!m_pending) return std::nullopt;
  return m_pending->request;
}

void LocalSyncController::resolvePending(bool apply) {
  if (!m_pending) return;
  std::shared_ptr<Pending> p = std::move(m_pending);
  m_pending.reset();
  p->timer.stop();
  p->apply = apply;
  p->decided.open();
  Q_EMIT incomingSyncClosed();
}

void LocalSyncController::answerIncoming(bool apply) { resolvePending(apply); }

QCoro::Task<void> LocalSyncController::handleIncoming(SyncRequestPayload payload, SyncSender sender) {
  if (!m_shown) throw std::runtime_error(kDeclined);
  const QString senderIp = sender.ip;
  const std::shared_ptr<CancelToken> gone = sender.gone;
  if (gone && gone->isCancelled()) throw std::runtime_error(kDeclined);
  // One question at a time; a second sender waits for nobody.
  if (m_pending) throw std::runtime_error(kBusy);
  QPointer<LocalSyncController> self(this);
  const SyncReceiveOperation op = operationApplied(policy, payload.operation);
  auto pending = std::make_shared<Pending>();
  pending->request.senderIp = senderIp;
  pending->request.deviceCount = int(payload.devices.size());
  pending->request.operation = op;
  pending->request.senderName = payload.senderName;
  pending->request.timeoutSeconds = int((m_env.confirmTimeout.count() + 999) / 1000);
  pending->timer.setSingleShot(true);
  connect(&pending->timer, &QTimer::timeout, this, [this] { resolvePending(false); });
  // Nobody waits for the answer any more: the question goes, and the next
  // sender is asked instead of being told this one is busy.
  if (gone) {
    std::weak_ptr<Pending> asked = pending;
    connect(gone.get(), &CancelToken::cancelled, this, [this, asked] {
      if (auto p = asked.lock(); p && p == m_pending) resolvePending(false);
    });
  }
  m_pending = pending;
  pending->timer.start(m_env.confirmTimeout);
  Q_EMIT incomingSyncRequested(pending->request);
  co_await pending->decided.wait();
  if (!self || !m_shown) throw std::runtime_error(kDeclined);
  // Declined, unanswered or left by its sender: that sender is not asked
  // again for a while.
  if (!pending->apply) throw SyncDeclinedError(kDeclined);

  const auto reload = m_env.reloadHomeList;
  // Rows whose layouts cannot be stored stay out; a replace with any of
  // them is not applied at all.
  kx7::ReceivedRowsScreen screen = kx7::screenReceivedRows(payload.devicesArray());
  const QString leftOut = screen.refusals.isEmpty() ? QString() : kx7::receivedLayoutsRefusedText(screen.refusals);
  SyncApplyResult result;
  result.operation = op;
  if (op != SyncReceiveOperation::replaceAll || leftOut.isEmpty()) {
    // In the write turn of every stored device, as every writer of a layout;
    // the layouts it changes are announced to their open pages.
    auto apply = [&]() -> QCoro::Task<void> {
      result = co_await DeviceData::applySyncedDevices(std::move(screen.accepted), op);
    };
    co_await LayoutStorage::writeRecordsInTurn(apply);
    // The page lists the store's devices (the scope summary, the pickers):
    // it shows what arrived at once.
    if (self && m_shown) Q_EMIT changed();
    if ((result.inserted + result.updated > 0 || op == SyncReceiveOperation::replaceAll) && reload) co_await reload();
  }
  result.failed += int(screen.refusals.size());
  // Nothing applied (a replace the store refused, every device failing):
  // the sender hears why instead of "Config applied"; a partial apply is
  // answered with its counts.
  const SyncApplyAnswer answer = syncApplyAnswer(payload.devicesArray(), result, leftOut, int(screen.refusals.size()));
  if (answer.refusal) {
    if (self && m_shown) message(*answer.refusal);
    throw std::runtime_error(answer.refusal->toStdString());
  }
  sender.answer(answer.message);
  if (!self || !m_shown) co_return;
  message(toUserMessage(result));
}

}  // namespace brelo
