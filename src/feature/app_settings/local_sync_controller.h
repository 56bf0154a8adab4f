#pragma once
// The local sync page's state and operations, without widgets: the
// recipient scan, the send, receive mode under the owner "ui" and the
// incoming-sync confirmation (one at a time, declined when unanswered).
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QCoroTask>

#include "common/async/precise_timer.h"
#include "common/json_fwd.h"
#include "data/device_item.h"
#include "services/local_sync_network.h"
#include "services/sync_server_io.h"
#include "services/sync_types.h"

namespace brelo {

enum class DevicePolicy { automatic, upsertKeepOthers, replaceAll, insertOnly };
enum class SyncSendScope { all, single, selected };

QString devicePolicyLabel(DevicePolicy policy);
QString syncSendScopeLabel(SyncSendScope scope);
QString syncPayloadFormatLabel(SyncPayloadFormat format);
SyncReceiveOperation operationSent(DevicePolicy policy);
SyncReceiveOperation operationApplied(DevicePolicy policy, SyncReceiveOperation incoming);
// "Sync applied (<merge behaviour label>): inserted=..., updated=..., skipped=..., failed=...".
QString toUserMessage(const SyncApplyResult& result);
// The confirmation's line naming the sender: its chosen name on one short
// line (so it cannot pose as the rest of the question), beside the address
// the request came from.
QString incomingSenderLine(const QString& senderName, const QString& senderIp);

// What the user is asked to confirm.
struct IncomingSyncRequest {
  QString senderIp;
  int deviceCount = 0;
  SyncReceiveOperation operation = SyncReceiveOperation::upsertKeepOthers;
  std::optional<QString> senderName;
  int timeoutSeconds = 0;
};
// The question itself, as every confirmation of an incoming sync puts it.
QString incomingSyncQuestion(const IncomingSyncRequest& request);

// The shared receive server as the page reads it.
struct SyncReceiveStatus {
  bool running = false;
  std::optional<int> port;
  std::optional<QString> owner;
};

// The services the page uses; tests replace them.
struct LocalSyncEnvironment {
  std::function<SyncReceiveStatus()> receiveStatus;
  std::function<QCoro::Task<QList<SyncRecipient>>(std::chrono::milliseconds)> scan;
  std::function<LocalSyncNetworkInfo()> resolve;
  // Gives the receiver's answer ("Config applied", or the counts of a partial apply).
  std::function<QCoro::Task<QString>(QString, int, Json, SyncPayloadFormat, SyncReceiveOperation)> send;
  std::function<bool(int, SyncPayloadHandler, QString)> startServer;
  std::function<bool(QString)> stopServer;
  std::function<bool(QString, int)> startResponder;
  std::function<void()> stopResponder;
  std::function<void(QString)> message;
  std::function<void(QString)> copyToClipboard;
  // Reloads the home list when it is open (set by whoever knows the home page).
  std::function<QCoro::Task<void>()> reloadHomeList;
  std::chrono::milliseconds scanDuration{1800};
  std::chrono::milliseconds scanPeriod{5000};
  std::chrono::milliseconds ownershipPeriod{2000};
  // Below the sender's 120 s, so the sender hears the refusal.
  std::chrono::milliseconds confirmTimeout{100000};

  // The machine's own services and the global message bar.
  static LocalSyncEnvironment standard();
};

class LocalSyncController : public QObject {
  Q_OBJECT
 public:
  explicit LocalSyncController(LocalSyncEnvironment env = LocalSyncEnvironment::standard(), QObject* parent = nullptr);
  ~LocalSyncController() override;

  LocalSyncEnvironment& environment() { return m_env; }

  // --- state ---
  std::optional<QString> myIp;
  QStringList allIps;
  bool loadingIps = true;
  std::optional<QString> lastScanError;
  bool scannedOnce = false;
  bool scanRunning = false;
  QList<SyncRecipient> recipients;
  bool receiving = false;
  bool mcpOwnsReceive = false;
  bool sending = false;
  bool helpExpanded = false;
  SyncSendScope scope = SyncSendScope::all;
  DevicePolicy policy = DevicePolicy::automatic;
  SyncPayloadFormat format = SyncPayloadFormat::modern;
  std::optional<int> singleDevice;
  QSet<int> selectedDevices;
  QString recipientText;
  QString portText = QStringLiteral("8081");

  // --- lifecycle ---
  // Ownership watch, addresses, the first scan and the scan timer.
  void start();
  bool isShown() const { return m_shown; }
  // Leaving by Back: receive mode ends and is awaited.
  QCoro::Task<void> leave();
  // The page's end: timers stop, receive mode ends without waiting.
  void dispose();

  // --- operations ---
  void refreshReceiveOwnership();
  void loadMyIp();
  QCoro::Task<void> runAutoRecipientScan();
  QCoro::Task<void> toggleReceiving();
  QCoro::Task<void> sendConfig();
  void copyDiagnostics();
  void setScope(SyncSendScope scope);
  void setPolicy(DevicePolicy policy);
  void setFormat(SyncPayloadFormat format);
  void setSingleDevice(std::optional<int> id);
  void setSelectedDevices(QSet<int> ids);
  void setHelpExpanded(bool open);
  void fillRecipient(const SyncRecipient& recipient);

  // --- derived ---
  std::optional<int> port() const;
  SyncReceiveStatus receiveStatus() const;
  QString scopeSummary() const;
  Json buildSelectedDeviceMaps() const;
  QString buildSyncDiagnostics() const;
  QString troubleshootingText() const;
  // The address chip's text while receiving, or none.
  std::optional<QString> receiveUrl() const;
  static QString deviceLabel(const DeviceItem& device);

  // --- incoming syncs ---
  // The receive server's callback: asks, applies, reports; raises to refuse.
  // A sender that hangs up takes its question with it, declined.
  QCoro::Task<void> handleIncoming(SyncRequestPayload payload, SyncSender sender);
  // The user's answer to the confirmation shown.
  void answerIncoming(bool apply);
  std::optional<IncomingSyncRequest> pendingIncoming() const;

 Q_SIGNALS:
  void changed();
  void incomingSyncRequested(const brelo::IncomingSyncRequest& request);
  // The confirmation is over (answered, timed out or the page ended).
  void incomingSyncClosed();

 private:
  struct Pending;
  void message(const QString& text);
  void resolvePending(bool apply);

  LocalSyncEnvironment m_env;
  bool m_shown = false;
  PreciseTimer m_scanTimer;
  PreciseTimer m_ownershipTimer;
  std::shared_ptr<Pending> m_pending;
};

}  // namespace brelo
