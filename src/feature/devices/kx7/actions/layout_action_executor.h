#pragma once
// Runs one layout action item (a popup-menu entry, a stream preview's tap
// action): every effect it carries, in order (set a variable, show a page,
// open a device panel, run a macro, send a command), and answers true only
// when it did something and everything it did succeeded.
#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QCoroTask>

#include "feature/devices/kx7/macros/macro_engine.h"
#include "feature/devices/kx7/models/layout_action_item.h"

namespace brelo::kx7 {

class LayoutActionExecutor {
 public:
  struct Options {
    CommandMap commands;
    MacroEnginePtr macroEngine;                       // may be null
    std::shared_ptr<VariableManager> variableManager;  // may be null
    QString deviceIp;
    std::function<bool(const QString& pageId)> onPageJump;
    std::function<QCoro::Task<bool>(qint64 deviceId)> openDevice;  // may be empty
    QueueCommandFn queueCommand;  // empty: the application's command queue
  };

  explicit LayoutActionExecutor(Options options);

  // The executor may be dropped while an action runs: the run keeps what it needs.
  QCoro::Task<bool> execute(LayoutActionItem item) const;

 private:
  struct State;
  static QCoro::Task<bool> executeWith(std::shared_ptr<const State> state, LayoutActionItem item);
  static QCoro::Task<bool> _executeCommand(std::shared_ptr<const State> state, LayoutActionItem item);

  std::shared_ptr<const State> m_state;
};

}  // namespace brelo::kx7
