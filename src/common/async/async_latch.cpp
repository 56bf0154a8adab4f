#include "common/async/async_latch.h"

#include <QMetaObject>

namespace brelo {

void AsyncLatch::open() {
  if (m_open) return;
  m_open = true;
  const auto waiters = std::move(m_waiters);
  m_waiters.clear();
  for (std::coroutine_handle<> h : waiters)
    QMetaObject::invokeMethod(&m_context, [h] { h.resume(); }, Qt::QueuedConnection);
}

}  // namespace brelo
