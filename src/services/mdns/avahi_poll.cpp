#include "services/mdns/avahi_poll.h"

#include <sys/time.h>

#include <chrono>

#include <QSocketNotifier>
#include <QTimer>

#include "common/async/precise_timer.h"

struct AvahiWatch {
  int fd = -1;
  AvahiWatchCallback callback = nullptr;
  void* userdata = nullptr;
  QSocketNotifier* read = nullptr;
  QSocketNotifier* write = nullptr;
  AvahiWatchEvent happened = AvahiWatchEvent(0);  // what the running callback was called for
};

struct AvahiTimeout {
  AvahiTimeoutCallback callback = nullptr;
  void* userdata = nullptr;
  QTimer* timer = nullptr;
};

namespace brelo::mdns {

namespace avahi_poll_detail {

// Hands a readiness to Avahi. The callback may free the watch, so nothing
// touches it afterwards.
void dispatch(AvahiWatch* w, AvahiWatchEvent event) {
  w->happened = event;
  w->callback(w, w->fd, event, w->userdata);
}

void watchUpdate(AvahiWatch* w, AvahiWatchEvent events) {
  w->read->setEnabled(events & (AVAHI_WATCH_IN | AVAHI_WATCH_HUP | AVAHI_WATCH_ERR));
  w->write->setEnabled(events & AVAHI_WATCH_OUT);
}

AvahiWatch* watchNew(const AvahiPoll*, int fd, AvahiWatchEvent events, AvahiWatchCallback callback, void* userdata) {
  auto* w = new AvahiWatch;
  w->fd = fd;
  w->callback = callback;
  w->userdata = userdata;
  w->read = new QSocketNotifier(fd, QSocketNotifier::Read);
  w->write = new QSocketNotifier(fd, QSocketNotifier::Write);
  QObject::connect(w->read, &QSocketNotifier::activated, w->read, [w] { dispatch(w, AVAHI_WATCH_IN); });
  QObject::connect(w->write, &QSocketNotifier::activated, w->write, [w] { dispatch(w, AVAHI_WATCH_OUT); });
  watchUpdate(w, events);
  return w;
}

AvahiWatchEvent watchGetEvents(AvahiWatch* w) { return w->happened; }

void watchFree(AvahiWatch* w) {
  // Freed from inside its own callback at times: the notifiers go later.
  for (QSocketNotifier* n : {w->read, w->write}) {
    n->setEnabled(false);
    n->disconnect();
    n->deleteLater();
  }
  delete w;
}

void timeoutUpdate(AvahiTimeout* t, const struct timeval* tv) {
  if (!tv) {
    t->timer->stop();
    return;
  }
  // Avahi gives absolute wall-clock times (gettimeofday).
  struct timeval now {};
  gettimeofday(&now, nullptr);
  const long long ms = (static_cast<long long>(tv->tv_sec) - now.tv_sec) * 1000 + (tv->tv_usec - now.tv_usec) / 1000;
  t->timer->start(std::chrono::milliseconds(ms > 0 ? ms : 0));
}

AvahiTimeout* timeoutNew(const AvahiPoll*, const struct timeval* tv, AvahiTimeoutCallback callback, void* userdata) {
  auto* t = new AvahiTimeout;
  t->callback = callback;
  t->userdata = userdata;
  t->timer = new PreciseTimer;
  t->timer->setSingleShot(true);
  QObject::connect(t->timer, &QTimer::timeout, t->timer, [t] { t->callback(t, t->userdata); });
  timeoutUpdate(t, tv);
  return t;
}

void timeoutFree(AvahiTimeout* t) {
  t->timer->stop();
  t->timer->disconnect();
  t->timer->deleteLater();
  delete t;
}

}  // namespace avahi_poll_detail

QtAvahiPoll::QtAvahiPoll() {
  using namespace avahi_poll_detail;
  m_api.userdata = this;
  m_api.watch_new = &watchNew;
  m_api.watch_update = &watchUpdate;
  m_api.watch_get_events = &watchGetEvents;
  m_api.watch_free = &watchFree;
  m_api.timeout_new = &timeoutNew;
  m_api.timeout_update = &timeoutUpdate;
  m_api.timeout_free = &timeoutFree;
}

}  // namespace brelo::mdns
