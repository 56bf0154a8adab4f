#pragma once
// Bounded concurrency for the probes of one search: a few workers claim the
// next item in turn, so a LAN of many hosts is never hit all at once.
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QCoroTask>

namespace brelo {

// Awaits `fn` on every item, at most `limit` at a time; the results come in
// input order. An error of `fn` stops its worker and, once every other worker
// has finished, fails the call.
template <typename T, typename R>
QCoro::Task<QList<R>> remoteMapConcurrent(QList<T> items, std::function<QCoro::Task<R>(T)> fn, int limit = 6) {
  if (items.isEmpty()) co_return QList<R>{};
  struct State {
    QList<T> items;
    std::function<QCoro::Task<R>(T)> fn;
    QList<std::optional<R>> results;
    qsizetype next = 0;
  };
  auto state = std::make_shared<State>();
  state->items = std::move(items);
  state->fn = std::move(fn);
  state->results.resize(state->items.size());
  auto worker = [](std::shared_ptr<State> st) -> QCoro::Task<void> {
    while (st->next < st->items.size()) {
      const qsizetype i = st->next++;
      T item = st->items[i];
      QCoro::Task<R> task = st->fn(std::move(item));
      R result = co_await std::move(task);
      st->results[i] = std::move(result);
    }
  };
  const qsizetype count = std::min<qsizetype>(std::max(1, limit), state->items.size());
  std::vector<QCoro::Task<void>> workers;
  workers.reserve(static_cast<size_t>(count));
  for (qsizetype w = 0; w < count; ++w) workers.push_back(worker(state));
  std::exception_ptr error;
  for (QCoro::Task<void>& t : workers) {
    try {
      co_await std::move(t);
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  }
  if (error) std::rethrow_exception(error);
  QList<R> out;
  out.reserve(state->results.size());
  for (std::optional<R>& r : state->results) out.append(std::move(*r));
  co_return out;
}

}  // namespace brelo
