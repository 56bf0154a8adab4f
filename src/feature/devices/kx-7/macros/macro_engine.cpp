#include "feature/devices/kx-7/macros/macro_engine.h"

#include "common/json.h"

namespace brelo::kx7 {

std::shared_ptr<MacroEngine> MacroEngine::create(Options options) {
  return std::shared_ptr<MacroEngine>(new MacroEngine(std::move(options)));
}

MacroEngine::MacroEngine(Options options)
    : m_variableManager(std::move(options.variableManager)),
      m_commands(std::move(options.commands)),
      m_deviceIp(std::move(options.deviceIp)),
      m_devicePort(options.devicePort),
      m_macros(std::move(options.macros)),
      m_onPageJump(std::move(options.onPageJump)),
      m_services(std::move(options.services)) {}

MacroEngine::~MacroEngine() = default;

QCoro::Task<bool> MacroEngine::executeMacro(QString macroId, MacroCallStack callStack) {
  Q_UNUSED(macroId);
  Q_UNUSED(callStack);
  co_return false;
}

bool MacroEngine::isMacroInProgress(const QString& macroId) const { return m_inProgress.contains(macroId); }

void MacroEngine::invalidate() { m_isValid = false; }

JsonPtr MacroEngine::wholeNumberAsInt(const JsonPtr& value) { return value; }

}  // namespace brelo::kx7
