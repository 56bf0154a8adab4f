#pragma once
// Brings a lost TV link back by itself: the first attempt shortly after the
// loss, then ever longer pauses (doubling up to a ceiling), until an attempt
// gets the link back or finds that trying again would only bother the TV (a
// pairing refused, an approval left unanswered). Attempts go through the
// controller's own connect, so they share its single flight with a key press.
#include <chrono>
#include <exception>
#include <functional>

#include <QObject>
#include <QCoroTask>

namespace brelo {

class PreciseTimer;

class RemoteAutoReconnect : public QObject {
  Q_OBJECT
 public:
  enum class Outcome { back, retry, giveUp };
  using Attempt = std::function<QCoro::Task<Outcome>()>;
  static constexpr std::chrono::milliseconds kFirstPause{1000};
  // Short enough that a TV back after a long outage is found within 10 s,
  // even when the attempt before failed slowly (the Apple TV's port browse).
  static constexpr std::chrono::milliseconds kPauseCeiling{7000};

  explicit RemoteAutoReconnect(Attempt attempt, QObject* parent = nullptr);
  ~RemoteAutoReconnect() override;

  // Pauses, shorter in tests.
  std::chrono::milliseconds firstPause = kFirstPause;
  std::chrono::milliseconds pauseCeiling = kPauseCeiling;

  // The link was lost: an attempt follows after the current pause, unless one
  // is already waiting or running.
  void linkLost();
  // The link is up, by an attempt or by any other connect: nothing more is
  // tried and the pauses start from the first again.
  void linkUp();
  // Nothing more is tried (re-pair, dispose); an attempt running now is let
  // finish but its outcome ignored.
  void stop();
  bool active() const;
  int attemptsMade() const { return m_attempts; }

  // Whether a failed connect is worth another attempt later: not when the TV
  // refused the pairing or its certificate changed, nor when the TV itself
  // answered but left the approval unanswered (a prompt may be on screen).
  static bool worthRetrying(std::exception_ptr error, bool tvAnswered);

 private:
  void runAttempt();
  QCoro::Task<void> attemptOnce(int generation);

  Attempt m_attempt;
  PreciseTimer* m_timer;
  std::chrono::milliseconds m_pause;
  int m_generation = 0;
  int m_attempts = 0;
  bool m_running = false;
};

}  // namespace brelo
