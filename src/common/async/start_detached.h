#pragma once
// The one way to start a task that nobody awaits. The task runs on its own
// (it has already started when it is passed in); an exception that escapes it
// would otherwise vanish with its frame, so it is written to the debug log
// with the task's name, and the process goes on.
#include <exception>
#include <utility>

#include <QString>
#include <QCoroTask>

namespace brelo {

namespace detached_detail {

void logEscaped(const QString& what, std::exception_ptr error);
void started();
void ended();

// Counts the task as running from its start until its frame goes.
struct RunningMark {
  RunningMark() { started(); }
  ~RunningMark() { ended(); }
  RunningMark(const RunningMark&) = delete;
  RunningMark& operator=(const RunningMark&) = delete;
};

template <typename T>
QCoro::Task<void> awaitDetached(QCoro::Task<T> task, QString what) {
  const RunningMark running;
  try {
    co_await std::move(task);
  } catch (...) {
    logEscaped(what, std::current_exception());
  }
}

}  // namespace detached_detail

// How many detached tasks have started and not yet ended (a test waits for
// the last writes of one case to land before the next case's store opens).
int detachedTasksRunning();

// The line logged when `what` ends with an exception.
QString detachedFailureLine(const QString& what, const QString& reason);

template <typename T>
void startDetached(QCoro::Task<T>&& task, QString what) {
  // The wrapper's own task is dropped at once; its frame lives until the
  // wrapped task ends.
  auto running = detached_detail::awaitDetached(std::move(task), std::move(what));
}

}  // namespace brelo
