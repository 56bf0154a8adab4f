#include "feature/devices/remotes/remote_pairing_coach_model.h"

#include <algorithm>

#include "feature/devices/remotes/remote_scaffold_texts.h"

namespace brelo {

namespace t = remote_text;
using State = RemoteConnectionState;

RemotePairingCoachModel::RemotePairingCoachModel(QObject* parent) : QObject(parent) {
  m_ticker.setInterval(1000);
  connect(&m_ticker, &QTimer::timeout, this, [this] { tick(); });
}

bool RemotePairingCoachModel::shows() const {
  return m_state == State::awaitingTvApproval || m_state == State::connecting || m_state == State::failed;
}

void RemotePairingCoachModel::update(State state, std::chrono::milliseconds approvalTimeout) {
  const bool wasAwaiting = m_hasInputs && m_state == State::awaitingTvApproval;
  const bool timeoutChanged = approvalTimeout != m_timeout;
  m_hasInputs = true;
  m_state = state;
  m_timeout = approvalTimeout;
  if (state == State::awaitingTvApproval) {
    if (!wasAwaiting || timeoutChanged) start();
  } else {
    stop();
  }
}

void RemotePairingCoachModel::start() {
  m_ticker.stop();
  m_started.start();
  tick();
  m_ticker.start();
}

void RemotePairingCoachModel::stop() { m_ticker.stop(); }

void RemotePairingCoachModel::tick() {
  const qint64 leftMs = m_timeout.count() - m_started.elapsed();
  // Whole seconds, the fraction cut off.
  m_secondsLeft = leftMs <= 0 ? 0 : static_cast<int>(leftMs / 1000);
  Q_EMIT ticked(m_secondsLeft);
}

double RemotePairingCoachModel::progress() const {
  const qint64 whole = m_timeout.count() / 1000;
  if (whole < 1) return 0.0;
  return std::clamp(static_cast<double>(m_secondsLeft) / static_cast<double>(whole), 0.0, 1.0);
}

QString RemotePairingCoachModel::countdownLine() const {
  if (m_secondsLeft < 1) return QString::fromUtf8(t::kCoachAlmostOut);
  return QString::fromUtf8(t::kCoachWaitingPrefix) + QString::number(m_secondsLeft) + QLatin1Char('s');
}

QString RemotePairingCoachModel::headline(State state, const QString& tvLabel) {
  switch (state) {
    case State::awaitingTvApproval: return QString::fromUtf8(t::kCoachAwaitingHeadline);
    case State::connecting:
      return QString::fromUtf8(t::kCoachConnectingHeadlinePrefix) + tvLabel + QString::fromUtf8(t::kEllipsis);
    case State::failed: return QString::fromUtf8(t::kCoachFailedHeadline);
    case State::idle:
    case State::ready: break;
  }
  return {};
}

QString RemotePairingCoachModel::body(State state, const QString& tvLabel, const std::optional<QString>& statusText) {
  switch (state) {
    case State::awaitingTvApproval:
      return QString::fromUtf8(t::kCoachAwaitingBodyPrefix) + tvLabel + QString::fromUtf8(t::kCoachAwaitingBodySuffix);
    case State::connecting:
      return QString::fromUtf8(t::kCoachConnectingBodyPrefix) + tvLabel + QString::fromUtf8(t::kCoachConnectingBodySuffix);
    case State::failed: {
      const QString s = statusText.value_or(QString()).trimmed();
      return s.isEmpty() ? QString::fromUtf8(t::kCoachFailedBody) : s;
    }
    case State::idle:
    case State::ready: break;
  }
  return {};
}

}  // namespace brelo
