#pragma once
// A one-shot answer that one side awaits and the other gives exactly once.
// The waiter resumes from the event loop, never inside `answer`, so a slot
// that answers a gate finishes before the run goes on.
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include <QCoreApplication>
#include <QMetaObject>

namespace brelo::avbp {

template <typename T = std::monostate>
class PendingAnswer {
  struct State {
    std::optional<T> value;
    std::coroutine_handle<> waiter;
  };

 public:
  bool isPending() const { return !m_state->value.has_value(); }

  // False, and nothing changes, when it was answered already.
  bool answer(T value = T{}) {
    if (m_state->value) return false;
    m_state->value = std::move(value);
    if (auto waiter = std::exchange(m_state->waiter, {})) {
      QMetaObject::invokeMethod(QCoreApplication::instance(), [state = m_state, waiter] { waiter.resume(); },
                                Qt::QueuedConnection);
    }
    return true;
  }

  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->value.has_value(); }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    T await_resume() { return *state->value; }
  };
  // One waiter at a time.
  Awaiter wait() const { return Awaiter{m_state}; }

 private:
  std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace brelo::avbp
