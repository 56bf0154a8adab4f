#pragma once
// A one-time event that any number of coroutines wait for. Waiters resume
// from the event loop in the order they started waiting, never inside open(),
// so the opener's own state changes finish first and a waiter may destroy
// whatever emitted the signal that opened it. Only the first open counts.
// Destroying the latch drops the resumes still queued: a waiter is never
// resumed after the latch is gone (whoever destroys it owns the waiters).
#include <coroutine>
#include <exception>
#include <vector>

#include <QObject>

namespace brelo {

class AsyncLatch {
 public:
  AsyncLatch() = default;
  AsyncLatch(const AsyncLatch&) = delete;
  AsyncLatch& operator=(const AsyncLatch&) = delete;

  bool isOpen() const { return m_open; }
  void open();

  struct Awaiter {
    AsyncLatch* latch;
    bool await_ready() const noexcept { return latch->m_open; }
    void await_suspend(std::coroutine_handle<> h) { latch->m_waiters.push_back(h); }
    void await_resume() const noexcept {}
  };
  Awaiter wait() { return Awaiter{this}; }

 private:
  bool m_open = false;
  std::vector<std::coroutine_handle<>> m_waiters;
  QObject m_context;  // queued resumes die with the latch
};

// Work that several callers wait for: its result or its error.
template <typename T>
struct SharedRun {
  AsyncLatch done;
  T result{};
  std::exception_ptr error;
};

}  // namespace brelo
