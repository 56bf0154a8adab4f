#include "fakes/scripted_remote_controller.h"

#include <utility>

#include <QPointer>

namespace brelo::test {

ScriptedRemoteController::ScriptedRemoteController(QString brand, QObject* parent)
    : RemoteController(parent), m_brand(std::move(brand)) {}

void ScriptedRemoteController::publish(RemoteConnectionState state, std::optional<QString> status) {
  if (m_lifecycle.disposed()) return;
  const bool stateChanged = state != m_state;
  const bool statusChanged = status != m_status;
  m_state = state;
  m_status = std::move(status);
  published << state;
  if (stateChanged) emit connectionStateChanged(m_state);
  if (statusChanged) emit statusTextChanged(m_status);
}

QCoro::Task<void> ScriptedRemoteController::connectBody() {
  QPointer<ScriptedRemoteController> self(this);
  ++connectAttempts;
  const ConnectStep step = connectScript.isEmpty() ? ConnectStep{} : connectScript.takeFirst();
  publish(RemoteConnectionState::connecting, QStringLiteral("Connecting to %1\u2026").arg(m_brand));
  if (step.asksForApproval)
    publish(RemoteConnectionState::awaitingTvApproval, QStringLiteral("Allow the connection on the %1.").arg(m_brand));
  if (std::shared_ptr<AsyncLatch> hold = holdConnect) {
    co_await hold->wait();
    if (!self) co_return;
  }
  if (step.error) {
    m_lastError = step.error;
    publish(RemoteConnectionState::failed, friendlyRemoteError(*step.error, m_brand));
    co_return;
  }
  m_lastError.reset();
  publish(RemoteConnectionState::ready, std::nullopt);
}

QCoro::Task<void> ScriptedRemoteController::ensureReady() {
  if (m_lifecycle.disposed() || m_state == RemoteConnectionState::ready) co_return;
  co_await m_lifecycle.runExclusiveConnect([this] { return connectBody(); });
}

QCoro::Task<void> ScriptedRemoteController::send(RemoteKey key) {
  if (m_lifecycle.disposed()) co_return;
  QPointer<ScriptedRemoteController> self(this);
  m_lifecycle.lastSendSkipped = false;
  if (m_state != RemoteConnectionState::ready) {
    co_await ensureReady();
    if (!self || m_lifecycle.disposed()) co_return;
    if (m_state != RemoteConnectionState::ready) {
      if (m_lastError) throw *m_lastError;
      throw RemoteError::state(QStringLiteral("%1 is not connected").arg(m_brand));
    }
  }
  if ((key == RemoteKey::powerOn && powerOn == true) || (key == RemoteKey::powerOff && powerOn == false)) {
    m_lifecycle.lastSendSkipped = true;
    publish(m_state, QStringLiteral("%1 is already %2.").arg(m_brand, *powerOn ? QStringLiteral("on") : QStringLiteral("off")));
    co_return;
  }
  if (sendError) throw *sendError;
  sentKeys << key;
  if (key == RemoteKey::powerOn) powerOn = true;
  if (key == RemoteKey::powerOff) powerOn = false;
}

QCoro::Task<void> ScriptedRemoteController::rePair() {
  if (m_lifecycle.disposed()) co_return;
  QPointer<ScriptedRemoteController> self(this);
  ++rePairs;
  co_await m_lifecycle.waitForConnectIdle();
  if (!self) co_return;
  publish(RemoteConnectionState::idle, std::nullopt);
  co_await ensureReady();
}

QCoro::Task<void> ScriptedRemoteController::dispose() {
  co_await m_lifecycle.markDisposed([]() -> QCoro::Task<void> { co_return; });
}

}  // namespace brelo::test
