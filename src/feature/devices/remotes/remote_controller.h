#pragma once
// The one contract through which pages, the remote hub, panel commands and
// tools drive any TV, streamer or decoder remote. Implementations publish
// their state through the two observables and keep the rules of
// RemoteControllerLifecycle (single-flight connect, nothing after dispose).
#include <optional>

#include <QObject>
#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/remote_key.h"

namespace brelo {

enum class RemoteConnectionState { idle, connecting, awaitingTvApproval, ready, failed };

QString remoteConnectionStateName(RemoteConnectionState state);
// "RemoteConnectionState." + the value name.
QString remoteConnectionStateText(RemoteConnectionState state);

class RemoteController : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~RemoteController() override = default;

  virtual RemoteConnectionState connectionState() const = 0;
  // Progress, a failure text or a notice after a skipped key; absent when
  // there is nothing to say.
  virtual std::optional<QString> statusText() const = 0;
  // True when the last send did nothing because the device already was in
  // the state the key asks for.
  virtual bool lastSendSkipped() const = 0;

  // Connects (and pairs when the device asks) unless already ready. Device
  // failures are published, not raised.
  virtual QCoro::Task<void> ensureReady() = 0;
  // Raises a RemoteError when the device fails; nothing after dispose.
  virtual QCoro::Task<void> send(RemoteKey key) = 0;
  // Forgets the stored pairing and pairs again.
  virtual QCoro::Task<void> rePair() = 0;
  // Called once; from then on nothing is published.
  virtual QCoro::Task<void> dispose() = 0;

 signals:
  void connectionStateChanged(brelo::RemoteConnectionState state);
  void statusTextChanged(const std::optional<QString>& text);
};

}  // namespace brelo
