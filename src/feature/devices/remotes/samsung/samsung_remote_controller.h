#pragma once
// A Samsung Tizen TV as a remote: connects on demand (and by itself again
// after a link lost while ready, with the stored token), keeps the pair token,
// the pinned certificate and the remembered power state in the device
// record, turns the client's phases into the shared state and status text,
// and skips a power key when the TV already is in the state it asks for
// (the TV has one toggling power key).
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/remotes/remote_auto_reconnect.h"
#include "feature/devices/remotes/remote_controller.h"
#include "feature/devices/remotes/remote_controller_lifecycle.h"
#include "feature/devices/remotes/samsung/samsung_tizen_client.h"

namespace brelo {

class SamsungRemoteController : public RemoteController {
  Q_OBJECT
 public:
  // Without a client the controller builds its own from the record.
  explicit SamsungRemoteController(DeviceItem item, std::shared_ptr<SamsungTizenClient> client = nullptr,
                                   QObject* parent = nullptr);
  ~SamsungRemoteController() override;

  // A client built from the record; a newly pinned certificate goes into the
  // record `recordRef` gives (none once its owner is gone) through the hub store.
  static std::shared_ptr<SamsungTizenClient> buildClient(const DeviceItem& item, std::function<DeviceItem*()> recordRef);

  const DeviceItem& item() const { return m_item; }
  SamsungTizenClient* client() const { return m_client.get(); }
  std::exception_ptr lastError() const { return m_lastError; }
  // Brings a link lost while ready back by itself (pauses set by tests).
  RemoteAutoReconnect& autoReconnect() const { return *m_reconnect; }

  RemoteConnectionState connectionState() const override { return m_state; }
  std::optional<QString> statusText() const override { return m_status; }
  bool lastSendSkipped() const override { return m_lifecycle.lastSendSkipped; }

  QCoro::Task<void> ensureReady() override;
  QCoro::Task<void> send(RemoteKey key) override;
  QCoro::Task<void> rePair() override;
  QCoro::Task<void> dispose() override;

 private:
  QCoro::Task<void> connectOnce();
  QCoro::Task<RemoteAutoReconnect::Outcome> reconnectAttempt();
  void onPhase(SamsungClientPhase phase);
  void publish(RemoteConnectionState state, std::optional<QString> status);
  void publishStatus(std::optional<QString> status);
  void persistToken(const QString& token);
  QCoro::Task<void> persistPower(bool on);
  QCoro::Task<void> saveRecord();

  DeviceItem m_item;
  std::shared_ptr<SamsungTizenClient> m_client;
  RemoteControllerLifecycle m_lifecycle;
  RemoteConnectionState m_state = RemoteConnectionState::idle;
  std::optional<QString> m_status;
  std::exception_ptr m_lastError;
  RemoteAutoReconnect* m_reconnect = nullptr;
  bool m_linkUp = false;  // the client was ready and nothing ended it on purpose
};

}  // namespace brelo
