#pragma once
// An Apple TV as a remote: builds a companion client from the record for
// every connect attempt, asks the user for the pairing PIN, keeps the
// credentials and the companion port in the record, retries once on the port
// the TV advertises over mDNS, and maps the client's phases to the shared
// connection state and a status text. A session lost while ready comes back
// by itself through pair-verify with the stored credentials.
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/remotes/appletv/companion_client.h"
#include "feature/devices/remotes/discovery/remote_lan_browsers.h"
#include "feature/devices/remotes/remote_auto_reconnect.h"
#include "feature/devices/remotes/remote_controller.h"
#include "feature/devices/remotes/remote_controller_lifecycle.h"

namespace brelo {

class AppleTvRemoteController : public RemoteController {
  Q_OBJECT
 public:
  using DiscoveryFactory = std::function<std::unique_ptr<AppleTvDiscovery>()>;
  static constexpr std::chrono::milliseconds kPinTimeout{120000};
  static constexpr std::chrono::milliseconds kPortBrowse{2000};

  // Without a client the controller builds its own from the record.
  explicit AppleTvRemoteController(DeviceItem item, std::shared_ptr<CompanionClient> client = nullptr,
                                   QObject* parent = nullptr);
  ~AppleTvRemoteController() override;

  // The browse every controller uses for its port refresh (the platform's
  // mDNS unless replaced; tests give the in-memory network).
  static void setDiscoveryFactory(DiscoveryFactory factory);
  static std::unique_ptr<AppleTvDiscovery> makeDiscovery();

  const DeviceItem& item() const { return m_item; }
  CompanionClient* client() const { return m_client.get(); }
  std::exception_ptr lastError() const { return m_lastError; }
  bool pinRequested() const { return m_pinRequested; }
  // Brings a session lost while ready back by itself (pauses set by tests).
  RemoteAutoReconnect& autoReconnect() const { return *m_reconnect; }

  RemoteConnectionState connectionState() const override { return m_lifecycle.state(); }
  std::optional<QString> statusText() const override { return m_lifecycle.status(); }
  bool lastSendSkipped() const override { return false; }

  QCoro::Task<void> ensureReady() override;
  QCoro::Task<void> send(RemoteKey key) override;
  QCoro::Task<void> rePair() override;
  QCoro::Task<void> dispose() override;
  // Answers a waiting PIN request; nothing otherwise.
  void submitPin(const QString& pin);

  // Shorter in tests.
  std::chrono::milliseconds pinTimeout = kPinTimeout;
  std::chrono::milliseconds portBrowse = kPortBrowse;
  std::chrono::milliseconds requestTimeout = CompanionClient::kRequestTimeout;

  static bool _looksLikeWrongOrUnreachablePort(std::exception_ptr error);
  // What the PIN dialog takes: exactly four ASCII digits once trimmed ("+123"
  // and "-123" read as whole numbers but are not PINs).
  static bool acceptsPin(const QString& text);

 Q_SIGNALS:
  void pinRequestedChanged(bool requested);

 private:
  struct PinWait;
  std::shared_ptr<CompanionClient> _rebuildClient();
  void _attachClient(std::shared_ptr<CompanionClient> client);
  QCoro::Task<void> attempt();
  QCoro::Task<RemoteAutoReconnect::Outcome> reconnectAttempt();
  // QCoro's task cannot carry an exception_ptr itself.
  struct Outcome {
    std::exception_ptr error;
  };
  QCoro::Task<Outcome> _connectOnce();
  QCoro::Task<bool> _refreshCompanionPortFromMdns();
  static QCoro::Task<QString> askPin(QPointer<AppleTvRemoteController> self);
  static QCoro::Task<void> persist(QPointer<AppleTvRemoteController> self, QString credentials);
  QCoro::Task<QString> _requestPin();
  QCoro::Task<void> _persistCredentials(QString credentials);
  void _onPhase(CompanionClientPhase phase);
  void publish(RemoteConnectionState state, std::optional<QString> status);
  void setPinRequested(bool requested);
  QCoro::Task<void> saveRecord();

  DeviceItem m_item;
  std::shared_ptr<CompanionClient> m_client;
  RemoteControllerLifecycle m_lifecycle;
  std::exception_ptr m_lastError;
  std::shared_ptr<PinWait> m_pinWait;
  bool m_pinRequested = false;
  RemoteAutoReconnect* m_reconnect = nullptr;
  bool m_linkUp = false;  // the session was ready and nothing ended it on purpose
};

}  // namespace brelo
