#include "common/async/off_loop.h"

#include <algorithm>

#include <QThread>
#include <QThreadPool>

namespace brelo::off_loop_detail {

void startOnWorker(std::function<void()> job) {
  // A pool of its own, so a burst of such work (wrong passwords from many
  // clients) queues here and leaves the global pool's users alone.
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool();
    p->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    return p;
  }();
  pool->start(std::move(job));
}

}  // namespace brelo::off_loop_detail
