#include "feature/devices/remotes/remote_auto_reconnect.h"

#include <algorithm>

#include <QPointer>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/transport/insecure_web_socket.h"

namespace brelo {

RemoteAutoReconnect::RemoteAutoReconnect(Attempt attempt, QObject* parent)
    : QObject(parent), m_attempt(std::move(attempt)), m_timer(PreciseTimer::singleShot(this)), m_pause(firstPause) {
  connect(m_timer, &QTimer::timeout, this, &RemoteAutoReconnect::runAttempt);
}

RemoteAutoReconnect::~RemoteAutoReconnect() = default;

bool RemoteAutoReconnect::active() const { return m_running || m_timer->isActive(); }

void RemoteAutoReconnect::linkLost() {
  if (active()) return;
  m_pause = firstPause;
  m_timer->start(static_cast<int>(m_pause.count()));
}

void RemoteAutoReconnect::linkUp() {
  stop();
}

void RemoteAutoReconnect::stop() {
  ++m_generation;
  m_timer->stop();
  m_running = false;
  m_pause = firstPause;
}

void RemoteAutoReconnect::runAttempt() {
  m_running = true;
  ++m_attempts;
  startDetached(attemptOnce(m_generation), QStringLiteral("Remote: reconnect"));
}

QCoro::Task<void> RemoteAutoReconnect::attemptOnce(int generation) {
  QPointer<RemoteAutoReconnect> self(this);
  const Attempt attempt = m_attempt;
  const Outcome outcome = co_await attempt();
  if (!self || generation != m_generation) co_return;
  m_running = false;
  switch (outcome) {
    case Outcome::back:
    case Outcome::giveUp: stop(); co_return;
    case Outcome::retry:
      m_pause = std::min(m_pause * 2, std::max(firstPause, pauseCeiling));
      m_timer->start(static_cast<int>(m_pause.count()));
      co_return;
  }
}

bool RemoteAutoReconnect::worthRetrying(std::exception_ptr error, bool tvAnswered) {
  if (!error) return true;
  if (looksLikePairingAuthFailure(error)) return false;
  try {
    std::rethrow_exception(error);
  } catch (const RemoteError& e) {
    if (e.message() == QLatin1String(InsecureWebSocket::kCertificateChangedText)) return false;
    if (tvAnswered && e.kind() == RemoteErrorKind::timeout) return false;
  } catch (...) {
  }
  return true;
}

}  // namespace brelo
