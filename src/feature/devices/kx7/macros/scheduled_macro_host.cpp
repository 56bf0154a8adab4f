#include "feature/devices/kx7/macros/scheduled_macro_host.h"

#include "feature/devices/kx7/macros/macro_scheduler.h"
#include "feature/devices/kx7/macros/timer_macros.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7 {

namespace {
const QList<LayoutMacroPtr>& scheduledLayoutMacros(const LayoutModel& layout) {
  static const QList<LayoutMacroPtr> none;
  return layout.macros ? *layout.macros : none;
}
}  // namespace

ScheduledMacroCoordinator::ScheduledMacroCoordinator(QString deviceIp, std::function<bool(const QString&)> onPageJump,
                                                     MacroEngineServices services)
    : m_deviceIp(std::move(deviceIp)), m_onPageJump(std::move(onPageJump)), m_services(std::move(services)) {}

ScheduledMacroCoordinator::~ScheduledMacroCoordinator() { dispose(); }

void ScheduledMacroCoordinator::rebuild(const CommandMap& commands, bool force, const LayoutModel& layout) {
  const QString hash = timerMacroConfigHash(scheduledLayoutMacros(layout));
  if (!force && m_scheduler && m_lastHash == hash) {
    syncScheduledMacroVariableSet(layout);
    replaceEngineOnly(commands, layout);
    return;
  }
  m_lastHash = hash;
  if (m_engine) m_engine->invalidate();
  m_scheduler.reset();
  if (m_variableManager) m_variableManager->dispose();
  m_variableManager = std::make_shared<VariableManager>();
  if (layout.variables) {
    for (const LayoutVariablePtr& v : *layout.variables) {
      if (v) m_variableManager->registerVariable(v);
    }
  }
  m_engine = createEngine(commands, layout);
  m_scheduler = std::make_unique<MacroScheduler>(m_engine);
  m_scheduler->scheduleAll(scheduledLayoutMacros(layout));
}

MacroEnginePtr ScheduledMacroCoordinator::createEngine(const CommandMap& commands, const LayoutModel& layout) {
  MacroEngine::Options options;
  options.variableManager = m_variableManager;
  options.commands = commands;
  options.deviceIp = m_deviceIp;
  options.macros = macroMapById(scheduledLayoutMacros(layout));
  options.onPageJump = m_onPageJump;
  options.services = m_services;
  return MacroEngine::create(std::move(options));
}

void ScheduledMacroCoordinator::replaceEngineOnly(const CommandMap& commands, const LayoutModel& layout) {
  if (m_engine) m_engine->invalidate();
  m_engine = createEngine(commands, layout);
  if (m_scheduler) m_scheduler->setEngine(m_engine);
}

void ScheduledMacroCoordinator::syncScheduledMacroVariableSet(const LayoutModel& layout) {
  if (!m_variableManager) return;
  syncScheduledMacroVariables(*m_variableManager, layout.variables ? *layout.variables : QList<LayoutVariablePtr>{});
}

void ScheduledMacroCoordinator::dispose() {
  if (m_engine) m_engine->invalidate();
  m_scheduler.reset();
  if (m_variableManager) m_variableManager->dispose();
  m_scheduler = nullptr;
  m_engine = nullptr;
  m_variableManager = nullptr;
  m_lastHash.reset();
}

ScheduledMacroHost::ScheduledMacroHost(QString deviceIp, std::function<bool(const QString&)> onPageJump,
                                       MacroEngineServices services)
    : m_deviceIp(std::move(deviceIp)), m_onPageJump(std::move(onPageJump)), m_services(std::move(services)) {}

ScheduledMacroHost::~ScheduledMacroHost() { dispose(); }

void ScheduledMacroHost::rebuild(const CommandMap& commands, bool force, const LayoutModel& layout) {
  if (!m_coordinator) {
    m_coordinator = std::make_unique<ScheduledMacroCoordinator>(m_deviceIp, m_onPageJump, m_services);
  }
  m_coordinator->rebuild(commands, force, layout);
}

void ScheduledMacroHost::dispose() {
  if (!m_coordinator) return;
  m_coordinator->dispose();
  m_coordinator.reset();
}

}  // namespace brelo::kx7
