#pragma once
// One periodic timer per enabled timer macro. Ticks call the scheduler's
// current engine, which its owner may replace without touching the timers.
#include <chrono>
#include <map>
#include <memory>

#include <QList>
#include <QString>

#include "feature/devices/kx7/macros/macro_engine.h"

class QTimer;

namespace brelo::kx7 {

class MacroScheduler {
 public:
  explicit MacroScheduler(MacroEnginePtr engine);
  ~MacroScheduler();
  MacroScheduler(const MacroScheduler&) = delete;
  MacroScheduler& operator=(const MacroScheduler&) = delete;

  const MacroEnginePtr& engine() const { return m_engine; }
  void setEngine(MacroEnginePtr engine) { m_engine = std::move(engine); }

  void scheduleAll(const QList<LayoutMacroPtr>& macros);
  // An interval of 0 or less is refused with a log line: a timer of that
  // period would spin the event loop.
  void scheduleMacro(const LayoutMacroPtr& macro);
  void cancelMacro(const QString& macroId);
  void cancelAll();

  bool isScheduled(const QString& macroId) const { return m_timers.count(macroId) > 0; }
  QList<QString> scheduledIds() const;
  // The timer of a scheduled macro (tests compare identities); nullptr when none.
  const QTimer* timerFor(const QString& macroId) const;

  // The length of one interval second (shortened by tests).
  static std::chrono::milliseconds& intervalUnit();

 private:
  // A tick may lead to a rebuild that cancels the very timer it came from,
  // so timers are stopped at once and deleted later.
  struct TimerDeleter {
    void operator()(QTimer* timer) const;
  };
  using TimerPtr = std::unique_ptr<QTimer, TimerDeleter>;

  void tick(const LayoutMacroPtr& macro);

  MacroEnginePtr m_engine;
  std::map<QString, TimerPtr> m_timers;
};

}  // namespace brelo::kx7
