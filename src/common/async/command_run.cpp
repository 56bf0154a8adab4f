#include "common/async/command_run.h"

#include "common/async/start_detached.h"

namespace brelo {

namespace command_run_detail {

QCoro::Task<void> runAction(CommandRun::Action action, QPointer<CommandRun> run) {
  bool ok = false;
  QString error;
  try {
    const QPointer<CancelToken> token(run ? &run->cancel : nullptr);
    ok = co_await action(token);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    if (error.isEmpty()) error = QStringLiteral("unknown error");
  } catch (...) {
    error = QStringLiteral("unknown error");
  }
  if (!run) co_return;
  run->done = true;
  run->ok = ok;
  run->error = error;
  Q_EMIT run->finished();
}

}  // namespace command_run_detail

void CommandRun::start(Action action, QPointer<CommandRun> run) {
  startDetached(command_run_detail::runAction(std::move(action), std::move(run)), QStringLiteral("command run"));
}

}  // namespace brelo
