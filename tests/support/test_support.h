#pragma once
// Shared helpers of the test executables.
#include <chrono>
#include <exception>
#include <functional>
#include <optional>

#include <QString>
#include <QTemporaryDir>
#include <QCoroTask>

#include <gtest/gtest.h>

namespace brelo::test {

// Gives the test its own application directories (documents, support,
// downloads, temporary) under a fresh temporary folder, and points asset
// lookups at the checkout's assets. The root before it comes back when it goes.
class TempAppDirs {
 public:
  TempAppDirs();
  ~TempAppDirs();
  QString root() const { return m_dir.path(); }
  QString documents() const;
  QString support() const;

 private:
  QTemporaryDir m_dir;
  QString m_previousRoot;
};

// Runs a coroutine to completion on the current event loop; an exception it
// raises is raised again here.
template <typename T>
T run(QCoro::Task<T>&& task) {
  std::exception_ptr error;
  std::optional<T> result;
  QCoro::waitFor([](QCoro::Task<T> t, std::exception_ptr& err, std::optional<T>& out) -> QCoro::Task<void> {
    try {
      out.emplace(co_await std::move(t));
    } catch (...) {
      err = std::current_exception();
    }
  }(std::move(task), error, result));
  if (error) std::rethrow_exception(error);
  return std::move(*result);
}
inline void run(QCoro::Task<void>&& task) {
  std::exception_ptr error;
  QCoro::waitFor([](QCoro::Task<void> t, std::exception_ptr& err) -> QCoro::Task<void> {
    try {
      co_await std::move(t);
    } catch (...) {
      err = std::current_exception();
    }
  }(std::move(task), error));
  if (error) std::rethrow_exception(error);
}

// Spins the event loop until `cond` holds or `timeout` passes; true when it held.
bool waitUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout = std::chrono::seconds(5));

QString checkoutAssets();

// Puts every process-wide object back to its first state, in the order that
// lets each fail what still waits on it: the command executor, the connection
// pools, the page lifecycle, the layout stores, then the device store (its
// hooks stay installed). With `waitForDetachedWork`, the detached tasks still
// running (a page saving its state as it closes) get up to 2 s to end before
// the device store goes, so their writes land in this case's store and never
// in the next case's (for cases that open real pages and leave none running).
void resetProcessWide(bool waitForDetachedWork = false);

}  // namespace brelo::test
