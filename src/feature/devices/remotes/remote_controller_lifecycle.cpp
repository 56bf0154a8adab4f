#include "feature/devices/remotes/remote_controller_lifecycle.h"

#include <exception>
#include <utility>

#include "data/device_data.h"

namespace brelo {

RemoteControllerLifecycle::RemoteControllerLifecycle() : m_state(std::make_shared<State>()) {}

QCoro::Task<void> RemoteControllerLifecycle::runExclusiveConnect(Operation connect) {
  if (m_state->disposed) co_return;
  if (std::shared_ptr<SharedRun<bool>> running = m_state->inFlight) {
    co_await join(std::move(running));
    co_return;
  }
  auto run = std::make_shared<SharedRun<bool>>();
  // The slot is filled before the attempt starts, so a connect that finishes
  // synchronously still clears it afterwards.
  m_state->inFlight = run;
  co_await runAttempt(m_state, std::move(run), std::move(connect));
}

QCoro::Task<void> RemoteControllerLifecycle::runAttempt(std::shared_ptr<State> state,
                                                        std::shared_ptr<SharedRun<bool>> run, Operation connect) {
  try {
    co_await connect();
  } catch (...) {
    run->error = std::current_exception();
  }
  if (state->inFlight == run) state->inFlight.reset();
  run->done.open();
  if (run->error) std::rethrow_exception(run->error);
}

QCoro::Task<void> RemoteControllerLifecycle::join(std::shared_ptr<SharedRun<bool>> run) {
  co_await run->done.wait();
  if (run->error) std::rethrow_exception(run->error);
}

QCoro::Task<void> RemoteControllerLifecycle::waitForConnectIdle() {
  std::shared_ptr<SharedRun<bool>> running = m_state->inFlight;
  if (!running) co_return;
  co_await running->done.wait();
}

QCoro::Task<void> RemoteControllerLifecycle::markDisposed(Operation teardown) {
  m_state->disposed = true;
  try {
    co_await teardown();
  } catch (...) {
    // Nothing a teardown raises may reach the closing page.
  }
}

void RemoteControllerLifecycle::publish(RemoteController& owner, RemoteConnectionState state,
                                        std::optional<QString> status) {
  if (m_state->disposed) return;
  const bool stateChanged = state != m_published;
  const bool statusChanged = status != m_status;
  m_published = state;
  m_status = std::move(status);
  if (stateChanged) Q_EMIT owner.connectionStateChanged(m_published);
  if (statusChanged) Q_EMIT owner.statusTextChanged(m_status);
}

QCoro::Task<void> saveRemoteRecordQuietly(DeviceItem record) {
  if (record.id < 0) co_return;
  const int id = record.id;
  try {
    co_await DeviceData::updateDevice(id, record);
  } catch (...) {
    // Ignored: the values stay in the record and go out with its next save.
  }
}

}  // namespace brelo
