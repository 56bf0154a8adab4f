#pragma once
// The connect lifecycle the brand controllers share: one connect attempt at a
// time that every caller joins (the page's first ensureReady, a retry button
// and a send that finds the controller not ready), and a dispose after which
// nothing connects or publishes. The state sits behind a shared pointer so an
// attempt that outlives its controller never touches freed memory.
#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QCoroTask>

#include "common/async/async_latch.h"
#include "data/device_item.h"
#include "feature/devices/remotes/remote_controller.h"

namespace brelo {

class RemoteControllerLifecycle {
 public:
  using Operation = std::function<QCoro::Task<void>()>;

  RemoteControllerLifecycle();

  // Set once by markDisposed; checked before every publish.
  bool disposed() const { return m_state->disposed; }
  bool connectInFlight() const { return m_state->inFlight != nullptr; }

  // Starts `connect` unless an attempt is running (then joins it: same
  // outcome, same error) or the controller is disposed (then completes at once).
  QCoro::Task<void> runExclusiveConnect(Operation connect);
  // Waits for the running attempt, ignoring how it ended.
  QCoro::Task<void> waitForConnectIdle();
  // Marks the controller disposed first, then runs `teardown`; its errors are
  // swallowed.
  QCoro::Task<void> markDisposed(Operation teardown);

  // The contract's skipped flag: send clears it at its start and sets it when
  // it skips a key.
  bool lastSendSkipped = false;

  // What the controller has published: its two observables.
  RemoteConnectionState state() const { return m_published; }
  const std::optional<QString>& status() const { return m_status; }
  // Takes `state` and `status` and signals each through `owner` when it
  // changed; nothing once disposed.
  void publish(RemoteController& owner, RemoteConnectionState state, std::optional<QString> status);

 private:
  struct State {
    bool disposed = false;
    std::shared_ptr<SharedRun<bool>> inFlight;
  };
  static QCoro::Task<void> runAttempt(std::shared_ptr<State> state, std::shared_ptr<SharedRun<bool>> run,
                                      Operation connect);
  static QCoro::Task<void> join(std::shared_ptr<SharedRun<bool>> run);

  std::shared_ptr<State> m_state;
  RemoteConnectionState m_published = RemoteConnectionState::idle;
  std::optional<QString> m_status;
};

// Saves a stored record (id 0 or more) through the device store; a failed
// save is ignored, since the values stay in the record and go out with its
// next save.
QCoro::Task<void> saveRemoteRecordQuietly(DeviceItem record);

}  // namespace brelo
