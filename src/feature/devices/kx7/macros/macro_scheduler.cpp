#include "feature/devices/kx7/macros/macro_scheduler.h"

#include <QTimer>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/async/precise_timer.h"

namespace brelo::kx7 {

namespace {
// Started detached; holds the engine it was started on.
QCoro::Task<void> schedulerRunTick(MacroEnginePtr engine, QString macroId) {
  bool ok = false;
  try {
    ok = co_await engine->executeMacro(macroId);
  } catch (...) {
    ok = false;
  }
  if (!ok) debugLog(QStringLiteral("Scheduled macro ") + macroId + QStringLiteral(" finished with step failure(s)"));
}
}  // namespace

MacroScheduler::MacroScheduler(MacroEnginePtr engine) : m_engine(std::move(engine)) {}

MacroScheduler::~MacroScheduler() { cancelAll(); }

std::chrono::milliseconds& MacroScheduler::intervalUnit() {
  static std::chrono::milliseconds unit{1000};
  return unit;
}

void MacroScheduler::scheduleAll(const QList<LayoutMacroPtr>& macros) {
  for (const LayoutMacroPtr& macro : macros) {
    if (macro && macro->trigger == MacroTrigger::timer && macro->enabled) scheduleMacro(macro);
  }
}

void MacroScheduler::scheduleMacro(const LayoutMacroPtr& macro) {
  if (!macro || macro->trigger != MacroTrigger::timer || !macro->intervalSeconds) return;
  cancelMacro(macro->id);
  if (*macro->intervalSeconds <= 0) {
    debugLog(QStringLiteral("Timer macro ") + macro->id + QStringLiteral(" not scheduled: interval ") +
             QString::number(*macro->intervalSeconds) + QStringLiteral(" s is not above 0"));
    return;
  }
  // Precise: an interval is a lower bound, also with many schedulers running.
  TimerPtr timer(new PreciseTimer());
  timer->setInterval(intervalUnit() * *macro->intervalSeconds);
  // Restarted at each tick: no gap is then shorter than the interval, also
  // after a tick that came late.
  QObject::connect(timer.get(), &QTimer::timeout, [this, macro, raw = timer.get()] {
    raw->start();
    tick(macro);
  });
  timer->start();
  m_timers[macro->id] = std::move(timer);
}

void MacroScheduler::cancelMacro(const QString& macroId) {
  const auto it = m_timers.find(macroId);
  if (it == m_timers.end()) return;
  m_timers.erase(it);
}

void MacroScheduler::cancelAll() { m_timers.clear(); }

void MacroScheduler::TimerDeleter::operator()(QTimer* timer) const {
  timer->stop();
  QObject::disconnect(timer, nullptr, nullptr, nullptr);
  timer->deleteLater();
}

QList<QString> MacroScheduler::scheduledIds() const {
  QList<QString> ids;
  for (const auto& [id, timer] : m_timers) ids.append(id);
  return ids;
}

const QTimer* MacroScheduler::timerFor(const QString& macroId) const {
  const auto it = m_timers.find(macroId);
  return it == m_timers.end() ? nullptr : it->second.get();
}

void MacroScheduler::tick(const LayoutMacroPtr& macro) {
  if (!macro->enabled || !m_engine) return;
  // Runs of one timer macro never overlap.
  if (m_engine->isMacroInProgress(macro->id)) return;
  startDetached(schedulerRunTick(m_engine, macro->id), QStringLiteral("scheduled macro"));
}

}  // namespace brelo::kx7
