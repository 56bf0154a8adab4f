#pragma once
// A first-come first-served chain for coroutines on the UI thread: each
// holder runs its steps alone; the next waiter resumes when it releases.
#include <QObject>
#include <QCoroSignal>
#include <QCoroTask>

namespace brelo {

class AsyncSerial : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  QCoro::Task<void> acquire() {
    while (m_busy) co_await qCoro(this, &AsyncSerial::released);
    m_busy = true;
  }
  void release() {
    m_busy = false;
    Q_EMIT released();
  }
  bool busy() const { return m_busy; }

 Q_SIGNALS:
  void released();

 private:
  bool m_busy = false;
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
