#pragma once
// A first-come first-served chain for coroutines on the UI thread: each
// holder runs its steps alone. release() hands the turn straight to the
// longest waiter, which resumes from the event loop; a newcomer never jumps
// the queue. Destroying the chain drops the waiters and any handed-over turn
// still queued: nobody resumes after it is gone.
#include <coroutine>
#include <deque>

#include <QObject>

namespace brelo {

class AsyncSerial {
 public:
  AsyncSerial() = default;
  AsyncSerial(const AsyncSerial&) = delete;
  AsyncSerial& operator=(const AsyncSerial&) = delete;

  struct TurnAwaiter {
    AsyncSerial* chain;
    bool await_ready() const noexcept {
      if (chain->m_busy) return false;
      chain->m_busy = true;
      return true;
    }
    void await_suspend(std::coroutine_handle<> h) { chain->m_waiters.push_back(h); }
    void await_resume() const noexcept {}
  };
  // co_await acquire(): the caller holds the chain when it goes on.
  TurnAwaiter acquire() { return TurnAwaiter{this}; }
  void release();
  bool busy() const { return m_busy; }

 private:
  bool m_busy = false;
  std::deque<std::coroutine_handle<>> m_waiters;
  QObject m_context;  // queued hand-overs die with the chain
};

// Releases the chain when the scope ends, also on an exception.
class AsyncSerialGuard {
 public:
  explicit AsyncSerialGuard(AsyncSerial& s) : m_s(s) {}
  ~AsyncSerialGuard() { m_s.release(); }
  AsyncSerialGuard(const AsyncSerialGuard&) = delete;
  AsyncSerialGuard& operator=(const AsyncSerialGuard&) = delete;

 private:
  AsyncSerial& m_s;
};

}  // namespace brelo
