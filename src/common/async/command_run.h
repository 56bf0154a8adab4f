#pragma once
// The outcome of one running queue action (ok, or the error text it raised),
// kept in an object of its own so that it outlives the queue's wait when the
// action is slower than the time-out, and so that the action may end after
// the queue has gone. finished() is emitted once, when the action has ended.
#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/async/cancel_token.h"

namespace brelo {

class CommandRun : public QObject {
  Q_OBJECT
 public:
  // The action gets the run's cancel token; it ends early once it is cancelled.
  using Action = std::function<QCoro::Task<bool>(QPointer<CancelToken>)>;

  // Starts `action` with the token of `run` and records its outcome there. A
  // run deleted before the action ends is left alone; the action still ends.
  static void start(Action action, QPointer<CommandRun> run);

  CancelToken cancel;
  bool done = false;
  bool ok = false;
  QString error;  // empty unless the action raised

 Q_SIGNALS:
  void finished();
};

}  // namespace brelo
