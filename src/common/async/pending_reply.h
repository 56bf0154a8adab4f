#pragma once
// One reply somebody may wait for with a deadline: the reader sets it once
// (a value or an error) and wakes the waiter, if any; later completions are
// dropped.
#include <chrono>
#include <exception>
#include <memory>

#include <QCoroTask>

#include "common/async/precise_timer.h"

namespace brelo {

template <typename Reply>
struct PendingReply {
  bool done = false;
  Reply reply;
  std::exception_ptr error;
  precise_detail::WaitRace* waiter = nullptr;

  void complete(Reply r, std::exception_ptr e) {
    if (done) return;
    done = true;
    reply = std::move(r);
    error = std::move(e);
    if (waiter) waiter->settle(true);
  }
};

// True once `pending` (a PendingReply or a type made of one) is done, false
// when `limit` passed first.
template <typename Pending>
QCoro::Task<bool> waitForReply(std::shared_ptr<Pending> pending, std::chrono::milliseconds limit) {
  if (pending->done) co_return true;
  precise_detail::WaitRace race(limit);
  pending->waiter = &race;
  co_await race;
  pending->waiter = nullptr;
  co_return pending->done;
}

}  // namespace brelo
