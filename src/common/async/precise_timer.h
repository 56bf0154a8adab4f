#pragma once
// Waits that devices and users rely on as lower bounds. Qt's default timers
// (a plain QTimer, QCoro::sleepFor, the time-outs inside QCoro's signal and
// socket waits) are coarse and may fire up to 5% early, so every stated pause,
// reply window, settle time and poll period goes through these instead.
#include <chrono>
#include <coroutine>
#include <optional>
#include <utility>

#include <QElapsedTimer>
#include <QIODevice>
#include <QObject>
#include <QTimer>
#include <QCoroTask>

namespace brelo {

// A QTimer that is always precise (Qt then never fires it early).
class PreciseTimer : public QTimer {
 public:
  explicit PreciseTimer(QObject* parent = nullptr);
  // Single-shot variant, the common case of a deadline.
  static PreciseTimer* singleShot(QObject* parent = nullptr);
};

// Calls `slot` (a functor, or a member of `context`) once, at least `delay`
// from now, on `context`'s thread; dropped when `context` goes first. The
// precise counterpart of QTimer::singleShot.
template <typename Context, typename Slot>
void preciseSingleShot(std::chrono::milliseconds delay, const Context* context, Slot&& slot) {
  QTimer::singleShot(static_cast<int>(delay.count()), Qt::PreciseTimer, context, std::forward<Slot>(slot));
}

// Suspends for at least `duration` by the monotonic clock. Zero or less only
// yields once to the event loop.
QCoro::Task<void> preciseSleep(std::chrono::milliseconds duration);

namespace precise_detail {

// One race between a wake-up and a precise deadline. The waiter resumes from
// the event loop, never inside the signal that settled it, so it may delete
// the emitter afterwards.
class WaitRace : public QObject {
 public:
  // A negative timeout waits without a deadline.
  explicit WaitRace(std::chrono::milliseconds timeout);
  WaitRace(const WaitRace&) = delete;
  WaitRace& operator=(const WaitRace&) = delete;

  void settle(bool fired);
  bool isSettled() const { return m_settled; }

  auto operator co_await() {
    struct Awaiter {
      WaitRace* race;
      bool await_ready() const noexcept { return race->m_settled; }
      void await_suspend(std::coroutine_handle<> h) noexcept { race->m_waiter = h; }
      bool await_resume() const noexcept { return race->m_fired; }
    };
    return Awaiter{this};
  }

 private:
  PreciseTimer m_deadline;
  bool m_settled = false;
  bool m_fired = false;
  std::coroutine_handle<> m_waiter;
};

}  // namespace precise_detail

// True when `signal` of `sender` comes within `timeout` (negative: no
// deadline); false on the deadline or when the sender is destroyed first.
template <typename Sender, typename Signal>
QCoro::Task<bool> preciseWaitForSignal(Sender* sender, Signal signal, std::chrono::milliseconds timeout) {
  if (!sender) co_return false;
  precise_detail::WaitRace race(timeout);
  QObject::connect(sender, signal, &race, [r = &race] { r->settle(true); });
  QObject::connect(sender, &QObject::destroyed, &race, [r = &race] { r->settle(false); });
  const bool fired = co_await race;
  co_return fired;
}

// True when `device` has data to read within `timeout` (already buffered
// data counts); false on the deadline or when the device closes first.
QCoro::Task<bool> preciseWaitForReadyRead(QIODevice* device, std::chrono::milliseconds timeout);

// The byte count of the next bytesWritten within `timeout`; absent on the
// deadline or when the device closes first. Nothing left to write counts as 0.
QCoro::Task<std::optional<qint64>> preciseWaitForBytesWritten(QIODevice* device, std::chrono::milliseconds timeout);

}  // namespace brelo
