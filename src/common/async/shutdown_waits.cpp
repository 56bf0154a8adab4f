#include "common/async/shutdown_waits.h"

#include <memory>
#include <vector>

#include "common/async/async_latch.h"
#include "common/async/start_detached.h"

namespace brelo {

namespace shutdown_waits_detail {

struct Held {
  int pending = 0;
  std::vector<std::shared_ptr<AsyncLatch>> idle;
};

Held& held() {
  static Held h;
  return h;
}

QCoro::Task<void> runHeld(QCoro::Task<void> wait) {
  try {
    co_await std::move(wait);
  } catch (...) {
    // Ending is all that counts here; the wait logs its own trouble.
  }
  Held& h = held();
  if (--h.pending == 0) {
    const std::vector<std::shared_ptr<AsyncLatch>> idle = std::move(h.idle);
    h.idle.clear();
    for (const auto& latch : idle) latch->open();
  }
}

}  // namespace shutdown_waits_detail

void ShutdownWaits::hold(QCoro::Task<void>&& wait, QString what) {
  ++shutdown_waits_detail::held().pending;
  startDetached(shutdown_waits_detail::runHeld(std::move(wait)), std::move(what));
}

int ShutdownWaits::pending() { return shutdown_waits_detail::held().pending; }

QCoro::Task<void> ShutdownWaits::waitAll() {
  if (pending() == 0) co_return;
  auto latch = std::make_shared<AsyncLatch>();
  shutdown_waits_detail::held().idle.push_back(latch);
  co_await latch->wait();
}

}  // namespace brelo
