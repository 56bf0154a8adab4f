#pragma once
// Shared helpers of the test executables.
#include <chrono>
#include <functional>

#include <QString>
#include <QTemporaryDir>
#include <QCoroTask>

#include <gtest/gtest.h>

namespace brelo::test {

// Gives the test its own application directories (documents, support,
// downloads, temporary) under a fresh temporary folder, and points asset
// lookups at the checkout's assets.
class TempAppDirs {
 public:
  TempAppDirs();
  ~TempAppDirs();
  QString root() const { return m_dir.path(); }
  QString documents() const;
  QString support() const;

 private:
  QTemporaryDir m_dir;
};

// Runs a coroutine to completion on the current event loop.
template <typename T>
T run(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}
inline void run(QCoro::Task<void>&& task) { QCoro::waitFor(std::move(task)); }

// Spins the event loop until `cond` holds or `timeout` passes; true when it held.
bool waitUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout = std::chrono::seconds(5));

QString checkoutAssets();

}  // namespace brelo::test
