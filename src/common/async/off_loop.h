#pragma once
// Runs work that holds the CPU for a long time (parsing a large request
// body, deriving a password hash) on a worker thread and resumes the awaiting
// coroutine on its own thread, so the event loop keeps answering meanwhile.
// The work must touch nothing the event loop changes: it gets copies.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <QFuture>
#include <QPromise>
#include <QCoroFuture>
#include <QCoroTask>

namespace brelo {

namespace off_loop_detail {
// Runs `job` on the workers' pool (a few threads, apart from the global pool).
void startOnWorker(std::function<void()> job);
}  // namespace off_loop_detail

template <typename F>
QCoro::Task<std::invoke_result_t<F&>> runOffLoop(F work) {
  using R = std::invoke_result_t<F&>;
  static_assert(!std::is_void_v<R>, "return a value");
  struct Outcome {
    std::optional<R> value;
    std::exception_ptr error;
  };
  using Shared = std::shared_ptr<Outcome>;
  auto promise = std::make_shared<QPromise<Shared>>();
  QFuture<Shared> future = promise->future();
  promise->start();
  off_loop_detail::startOnWorker([promise, work = std::move(work)]() mutable {
    auto outcome = std::make_shared<Outcome>();
    try {
      outcome->value.emplace(work());
    } catch (...) {
      outcome->error = std::current_exception();
    }
    promise->addResult(std::move(outcome));
    promise->finish();
  });
  Shared outcome = co_await future;
  if (outcome->error) std::rethrow_exception(outcome->error);
  co_return std::move(*outcome->value);
}

}  // namespace brelo
