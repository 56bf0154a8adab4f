#pragma once
// A driver's serial queue of keyed commands: one at a time, in order, a fixed
// gap between them; a newer command replaces a waiting one with the same key.
// The refresh timer skips its poll while isProcessing() is true.
#include <chrono>
#include <functional>
#include <list>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/async/command_run.h"

namespace brelo {

class CommandQueue : public QObject {
  Q_OBJECT
 public:
  using Action = std::function<QCoro::Task<bool>()>;
  // An action that is told when the queue gives up on it: it hands the token
  // to its requests (HttpOptions::cancel), which then abort and end it.
  using CancellableAction = CommandRun::Action;

  struct Options {
    // The pause between two commands.
    std::chrono::milliseconds gap{250};
    // A command that has not finished after this long is cancelled; the next
    // one starts only once it has ended, so one device never sees two at once.
    std::chrono::milliseconds commandTimeout{30000};
    // A command that replaces a waiting one with the same key takes the tail
    // of the line instead of the replaced one's place, so that related keys
    // (an output's route and its disconnect) keep the order they were given in.
    bool replacedMovesToTail = false;
  };

  explicit CommandQueue(QObject* parent = nullptr);
  ~CommandQueue() override;

  // False after dispose(); otherwise queues (or replaces by key) and starts.
  bool queueCommand(const QString& key, Action action);
  bool queueCommand(const QString& key, CancellableAction action);
  bool isProcessing() const { return m_processing; }
  bool isDisposed() const { return m_disposed; }
  int waitingCount() const { return static_cast<int>(m_waiting.size()); }
  void clear();
  void dispose();

  const Options& options() const { return m_options; }
  void setOptions(const Options& options) { m_options = options; }

 Q_SIGNALS:
  // Emitted when a drain ends and the queue is idle again.
  void idle();

 private:
  struct QueuedCommand {
    QString key;
    CancellableAction action;
  };
  void startProcessing();
  QCoro::Task<void> drain();

  std::list<QueuedCommand> m_waiting;
  bool m_processing = false;
  bool m_disposed = false;
  Options m_options;
};

}  // namespace brelo
