#include "feature/devices/remotes/roku/roku_remote_controller.h"

#include <QPointer>

#include "common/async/async_serial.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/roku/constants.h"

namespace brelo {

namespace w = roku_words;
using State = RemoteConnectionState;

RokuRemoteController::RokuRemoteController(std::shared_ptr<RokuEcpClient> client, QObject* parent)
    : RemoteController(parent), m_client(std::move(client)), m_chain(std::make_shared<AsyncSerial>()) {}

RokuRemoteController::~RokuRemoteController() = default;

void RokuRemoteController::publish(State state, std::optional<QString> status) {
  m_lifecycle.publish(*this, state, std::move(status));
}

QCoro::Task<void> RokuRemoteController::ensureReady() {
  co_await m_lifecycle.runExclusiveConnect([this]() { return check(); });
}

QCoro::Task<void> RokuRemoteController::check() {
  if (!m_lifecycle.disposed() && m_lifecycle.state() == State::ready) co_return;
  publish(State::connecting, QLatin1String(w::kChecking) + m_client->ip() + QChar(0x2026));
  const std::shared_ptr<RokuEcpClient> client = m_client;
  QPointer<RokuRemoteController> self(this);
  const bool ok = co_await client->ping();
  if (!self) co_return;
  if (ok)
    publish(State::ready, std::nullopt);
  else
    publish(State::failed, QString::fromLatin1(w::kCannotReach));
}

template <typename T, typename Action>
QCoro::Task<T> RokuRemoteController::runSend(Action action) {
  if (m_lifecycle.disposed()) throw RemoteError::state(QLatin1String(w::kDisposed));
  // The chain and the client are held here, so a send queued before the
  // page closed finishes and hands its turn on without the controller.
  const std::shared_ptr<AsyncSerial> chain = m_chain;
  const std::shared_ptr<RokuEcpClient> client = m_client;
  QPointer<RokuRemoteController> self(this);
  co_await chain->acquire();
  AsyncSerialGuard turn(*chain);
  std::exception_ptr failure;
  if constexpr (std::is_void_v<T>) {
    try {
      co_await action(*client);
    } catch (...) {
      failure = std::current_exception();
    }
    if (self) self->publishSendOutcome(failure);
    if (failure) std::rethrow_exception(failure);
  } else {
    T result{};
    try {
      result = co_await action(*client);
    } catch (...) {
      failure = std::current_exception();
    }
    if (self) self->publishSendOutcome(failure);
    if (failure) std::rethrow_exception(failure);
    co_return result;
  }
}

void RokuRemoteController::publishSendOutcome(std::exception_ptr failure) {
  if (failure)
    publish(State::failed, QLatin1String(w::kUnreachable) + remoteErrorText(failure));
  else if (m_lifecycle.state() != State::ready)
    publish(State::ready, std::nullopt);
}

QCoro::Task<void> RokuRemoteController::send(RemoteKey key) {
  if (m_lifecycle.disposed()) co_return;
  auto action = [key](const RokuEcpClient& c) { return c.keypress(key); };
  co_await runSend<void>(std::move(action));
}

QCoro::Task<void> RokuRemoteController::sendKeypressName(QString name) {
  // Named, not a temporary inside co_await (g++ 12).
  auto action = [name](const RokuEcpClient& c) { return c.keypressName(name); };
  co_await runSend<void>(std::move(action));
}

QCoro::Task<void> RokuRemoteController::sendLiteral(QString character) {
  // Named, not a temporary inside co_await (g++ 12).
  auto action = [character](const RokuEcpClient& c) { return c.keypressLiteral(character); };
  co_await runSend<void>(std::move(action));
}

QCoro::Task<int> RokuRemoteController::sendText(QString text) {
  auto action = [text](const RokuEcpClient& c) { return c.keypressText(text); };
  const int sent = co_await runSend<int>(std::move(action));
  co_return sent;
}

QCoro::Task<void> RokuRemoteController::launchApp(QString appId) {
  // Named, not a temporary inside co_await (g++ 12).
  auto action = [appId](const RokuEcpClient& c) { return c.launchApp(appId); };
  co_await runSend<void>(std::move(action));
}

QCoro::Task<void> RokuRemoteController::rePair() { co_await ensureReady(); }

QCoro::Task<void> RokuRemoteController::dispose() {
  co_await m_lifecycle.markDisposed([]() -> QCoro::Task<void> { co_return; });
}

}  // namespace brelo
