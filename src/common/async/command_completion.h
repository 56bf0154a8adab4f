#pragma once
// The pending result of one queued command: a text or an error, settled
// exactly once (later calls are ignored). Awaiting it resumes on a later turn
// of the event loop, never inside the step that settled it, so a queue may
// settle items from its own loop.
#include <exception>

#include <QString>

#include "common/async/async_latch.h"

namespace brelo {

class CommandCompletion {
 public:
  bool done() const { return m_done.isOpen(); }

  void succeed(const QString& result) {
    if (done()) return;
    m_result = result;
    m_done.open();
  }
  void fail(std::exception_ptr error) {
    if (done()) return;
    m_error = std::move(error);
    m_done.open();
  }
  template <typename Error>
  void fail(const Error& error) {
    fail(std::make_exception_ptr(error));
  }

  // The result, or the error raised again.
  QString takeResult() {
    if (m_error) std::rethrow_exception(m_error);
    return m_result;
  }

  AsyncLatch::Awaiter operator co_await() { return m_done.wait(); }

 private:
  AsyncLatch m_done;
  QString m_result;
  std::exception_ptr m_error;
};

}  // namespace brelo
