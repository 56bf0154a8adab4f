#pragma once
// What the pairing coach shows for a connection state, and its approval
// countdown: whole seconds left, cut (59.9 s shows as 59), never below 0,
// ticking once a second until the state leaves awaitingTvApproval.
#include <chrono>
#include <optional>

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include "common/async/precise_timer.h"
#include "feature/devices/remotes/remote_controller.h"

namespace brelo {

class RemotePairingCoachModel : public QObject {
  Q_OBJECT
 public:
  explicit RemotePairingCoachModel(QObject* parent = nullptr);

  // The coach's inputs; starts the countdown over when the state becomes
  // awaitingTvApproval or the approval time changes while it is.
  void update(RemoteConnectionState state, std::chrono::milliseconds approvalTimeout);
  void stop();

  RemoteConnectionState state() const { return m_state; }
  bool shows() const;
  bool isAwaiting() const { return m_state == RemoteConnectionState::awaitingTvApproval; }
  bool isConnecting() const { return m_state == RemoteConnectionState::connecting; }
  bool isFailed() const { return m_state == RemoteConnectionState::failed; }
  int secondsLeft() const { return m_secondsLeft; }
  bool ticking() const { return m_ticker.isActive(); }
  // Filled from full to empty, 0 to 1.
  double progress() const;
  QString countdownLine() const;

  static QString headline(RemoteConnectionState state, const QString& tvLabel);
  static QString body(RemoteConnectionState state, const QString& tvLabel, const std::optional<QString>& statusText);

 Q_SIGNALS:
  void ticked(int secondsLeft);

 private:
  void start();
  void tick();

  RemoteConnectionState m_state = RemoteConnectionState::idle;
  std::chrono::milliseconds m_timeout{0};
  bool m_hasInputs = false;
  QElapsedTimer m_started;
  int m_secondsLeft = 0;
  PreciseTimer m_ticker;
};

}  // namespace brelo
