#include "widgets/turn_refresh.h"

#include <memory>

#include <QMetaObject>
#include <QObject>

namespace brelo {

TurnRefresh::TurnRefresh(QObject* owner, std::function<void()> refresh)
    : m_owner(owner), m_refresh(std::move(refresh)) {}

void TurnRefresh::schedule() {
  if (m_pending) return;
  m_pending = true;
  // Queued on the owner: a refresh still queued when the owner goes is dropped with it.
  // The token tells a queued call that this object went before its owner did.
  const std::weak_ptr<int> alive = m_alive;
  QMetaObject::invokeMethod(
      m_owner,
      [this, alive] {
        if (alive.expired()) return;
        m_pending = false;
        m_refresh();
      },
      Qt::QueuedConnection);
}

}  // namespace brelo
