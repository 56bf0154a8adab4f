#pragma once
// Avahi's main-loop hooks (AvahiPoll) over the Qt event loop of the thread
// that makes it: a watch is a pair of QSocketNotifiers, a timeout a QTimer.
// Every Avahi object made with it must be used on that thread only.
#include <avahi-common/watch.h>

namespace brelo::mdns {

class QtAvahiPoll {
 public:
  QtAvahiPoll();
  QtAvahiPoll(const QtAvahiPoll&) = delete;
  QtAvahiPoll& operator=(const QtAvahiPoll&) = delete;
  const AvahiPoll* api() const { return &m_api; }

 private:
  AvahiPoll m_api{};
};

}  // namespace brelo::mdns
