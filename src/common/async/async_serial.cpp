#include "common/async/async_serial.h"

#include <QMetaObject>

namespace brelo {

void AsyncSerial::release() {
  if (m_waiters.empty()) {
    m_busy = false;
    return;
  }
  // The chain stays taken: the turn passes to the next waiter as it is.
  const std::coroutine_handle<> next = m_waiters.front();
  m_waiters.pop_front();
  QMetaObject::invokeMethod(&m_context, [next] { next.resume(); }, Qt::QueuedConnection);
}

}  // namespace brelo
