#pragma once
// An LG webOS TV as a remote: connects on demand (and by itself again after
// a link lost while ready, with the stored key), keeps the client key and
// the pinned certificate in the device record, turns the client's phases
// into the shared state and status text, and says when navigation is
// limited because the TV's pointer input socket did not open.
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/remotes/lg/lg_webos_client.h"
#include "feature/devices/remotes/remote_auto_reconnect.h"
#include "feature/devices/remotes/remote_controller.h"
#include "feature/devices/remotes/remote_controller_lifecycle.h"

namespace brelo {

class LgRemoteController : public RemoteController {
  Q_OBJECT
 public:
  // Without a client the controller builds its own from the record.
  explicit LgRemoteController(DeviceItem item, std::shared_ptr<LgWebOsClient> client = nullptr,
                              QObject* parent = nullptr);
  ~LgRemoteController() override;

  // A client built from the record; a newly pinned certificate goes into the
  // record `recordRef` gives (none once its owner is gone) through the hub store.
  static std::shared_ptr<LgWebOsClient> buildClient(const DeviceItem& item, std::function<DeviceItem*()> recordRef);

  const DeviceItem& item() const { return m_item; }
  LgWebOsClient* client() const { return m_client.get(); }
  std::exception_ptr lastError() const { return m_lastError; }
  // Brings a link lost while ready back by itself (pauses set by tests).
  RemoteAutoReconnect& autoReconnect() const { return *m_reconnect; }

  RemoteConnectionState connectionState() const override { return m_state; }
  std::optional<QString> statusText() const override { return m_status; }
  // This brand tracks no power state: no key is ever skipped.
  bool lastSendSkipped() const override { return false; }

  QCoro::Task<void> ensureReady() override;
  QCoro::Task<void> send(RemoteKey key) override;
  QCoro::Task<void> rePair() override;
  QCoro::Task<void> dispose() override;

 private:
  QCoro::Task<void> connectOnce();
  QCoro::Task<RemoteAutoReconnect::Outcome> reconnectAttempt();
  void onPhase(LgClientPhase phase);
  void onPointerAvailability(bool available);
  void applyPointerStatus(bool available);
  void publish(RemoteConnectionState state, std::optional<QString> status);
  void persistClientKey(const QString& key);
  QCoro::Task<void> saveRecord();

  DeviceItem m_item;
  std::shared_ptr<LgWebOsClient> m_client;
  RemoteControllerLifecycle m_lifecycle;
  RemoteConnectionState m_state = RemoteConnectionState::idle;
  std::optional<QString> m_status;
  std::exception_ptr m_lastError;
  RemoteAutoReconnect* m_reconnect = nullptr;
  bool m_linkUp = false;  // the client was ready and nothing ended it on purpose
  // A pointer report that came before the state was ready.
  std::optional<bool> m_deferredPointer;
};

}  // namespace brelo
