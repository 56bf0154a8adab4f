#pragma once
// A view's refresh coalesced to the end of the current turn of the event
// loop: however often it is asked for meanwhile, it runs once, and never
// after its owner is gone. A deferral to the next turn, not a timed wait.
#include <functional>
#include <memory>

class QObject;

namespace brelo {

class TurnRefresh {
 public:
  TurnRefresh(QObject* owner, std::function<void()> refresh);
  TurnRefresh(const TurnRefresh&) = delete;
  TurnRefresh& operator=(const TurnRefresh&) = delete;

  void schedule();
  bool pending() const { return m_pending; }

 private:
  QObject* m_owner;
  std::function<void()> m_refresh;
  bool m_pending = false;
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace brelo
