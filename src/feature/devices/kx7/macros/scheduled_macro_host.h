#pragma once
// Timer macros of one open control-panel device page. The host lives with
// the page; its coordinator decides on each rebuild, by the timer-macro
// configuration hash, whether the timers must be re-created or only the
// engine they call replaced, and keeps its own variable store in step with
// the layout.
#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "feature/devices/kx7/macros/macro_engine.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

class MacroScheduler;

class ScheduledMacroCoordinator {
 public:
  ScheduledMacroCoordinator(QString deviceIp, std::function<bool(const QString&)> onPageJump,
                            MacroEngineServices services = {});
  ~ScheduledMacroCoordinator();
  ScheduledMacroCoordinator(const ScheduledMacroCoordinator&) = delete;
  ScheduledMacroCoordinator& operator=(const ScheduledMacroCoordinator&) = delete;

  void rebuild(const CommandMap& commands, bool force, const LayoutModel& layout);
  void dispose();

  const MacroEnginePtr& engine() const { return m_engine; }
  MacroScheduler* scheduler() const { return m_scheduler.get(); }
  const std::shared_ptr<VariableManager>& variableManager() const { return m_variableManager; }

 private:
  MacroEnginePtr createEngine(const CommandMap& commands, const LayoutModel& layout);
  void replaceEngineOnly(const CommandMap& commands, const LayoutModel& layout);
  void syncScheduledMacroVariableSet(const LayoutModel& layout);

  QString m_deviceIp;
  std::function<bool(const QString&)> m_onPageJump;
  MacroEngineServices m_services;
  std::unique_ptr<MacroScheduler> m_scheduler;
  MacroEnginePtr m_engine;
  std::shared_ptr<VariableManager> m_variableManager;
  std::optional<QString> m_lastHash;
};

class ScheduledMacroHost {
 public:
  ScheduledMacroHost(QString deviceIp, std::function<bool(const QString&)> onPageJump,
                     MacroEngineServices services = {});
  ~ScheduledMacroHost();
  ScheduledMacroHost(const ScheduledMacroHost&) = delete;
  ScheduledMacroHost& operator=(const ScheduledMacroHost&) = delete;

  // `force` rebuilds the timers even when the timer macros did not change
  // (after discarded edits).
  void rebuild(const CommandMap& commands, bool force, const LayoutModel& layout);
  void dispose();

  ScheduledMacroCoordinator* coordinator() const { return m_coordinator.get(); }

 private:
  QString m_deviceIp;
  std::function<bool(const QString&)> m_onPageJump;
  MacroEngineServices m_services;
  std::unique_ptr<ScheduledMacroCoordinator> m_coordinator;
};

}  // namespace brelo::kx7
