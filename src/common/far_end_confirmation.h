#pragma once
// A shell that can also close a question asked for someone on the far end
// the moment that side has gone, not only when its time is up. The shell's
// own confirmWithin() stays the question for callers without such a token.
#include <chrono>
#include <memory>

#include <QString>
#include <QCoroTask>

namespace brelo {

class CancelToken;

class FarEndConfirmation {
 public:
  virtual ~FarEndConfirmation() = default;
  // As AppShell::confirmWithin, and closed as a "Cancel" at once when
  // `gone` is cancelled.
  virtual QCoro::Task<bool> confirmUntilGone(QString message, std::chrono::milliseconds closeAfter,
                                             std::shared_ptr<CancelToken> gone) = 0;
};

}  // namespace brelo
