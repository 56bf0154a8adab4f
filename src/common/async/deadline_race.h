#pragma once
// Waiting for a task no longer than a deadline. A wait the user was told
// "up to N s" must end then, even when the work under it (a driver's login
// made of several requests, each with its own time-outs) would run longer:
// the task keeps running on its own and its late result or error is dropped.
#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include <QDeadlineTimer>
#include <QCoroTask>

#include "common/async/async_latch.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"

namespace brelo {

namespace deadline_detail {

template <typename T>
struct RaceState {
  AsyncLatch done;
  std::optional<T> result;
  std::exception_ptr error;
};

template <typename T>
QCoro::Task<void> settleInto(QCoro::Task<T> task, std::shared_ptr<RaceState<T>> state) {
  try {
    state->result.emplace(co_await std::move(task));
  } catch (...) {
    state->error = std::current_exception();
  }
  state->done.open();
}

}  // namespace deadline_detail

// What is left of `deadline`, never negative.
inline std::chrono::milliseconds remainingOf(const QDeadlineTimer& deadline) {
  return std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
}

// The task's result when it ends before `deadline`; none when the deadline
// came first. An error the task raises in time reaches the caller.
template <typename T>
QCoro::Task<std::optional<T>> awaitWithin(QCoro::Task<T> task, QDeadlineTimer deadline) {
  auto state = std::make_shared<deadline_detail::RaceState<T>>();
  startDetached(deadline_detail::settleInto(std::move(task), state), QStringLiteral("wait within a deadline"));
  if (!state->done.isOpen()) {
    PreciseTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &timer, [latch = &state->done] { latch->open(); });
    timer.start(static_cast<int>(remainingOf(deadline).count()));
    co_await state->done.wait();
  }
  if (state->error) std::rethrow_exception(state->error);
  co_return std::move(state->result);
}

}  // namespace brelo
