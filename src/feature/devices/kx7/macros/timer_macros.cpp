#include "feature/devices/kx7/macros/timer_macros.h"

#include <algorithm>

#include <QSet>
#include <QStringList>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_library.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7 {

namespace {
QString timerHashPart(const std::optional<qint64>& v) {
  return v ? QString::number(*v) : QStringLiteral("null");
}
QString timerHashPart(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
}  // namespace

QString macroContentFingerprint(const LayoutMacro& macro) {
  Json steps = Json::array();
  for (const MacroStepPtr& step : macro.steps) steps.push_back(step ? step->toJson() : Json(nullptr));
  Json variables = Json::array();
  for (const MacroVariablePtr& variable : macro.variables) {
    variables.push_back(variable ? variable->toJson() : Json(nullptr));
  }
  Json out = Json::object();
  out["name"] = macro.name;
  out["steps"] = std::move(steps);
  out["variables"] = std::move(variables);
  return jsonEncode(out);
}

QString timerMacroConfigHash(const QList<LayoutMacroPtr>& macros) {
  QStringList entries;
  for (const LayoutMacroPtr& macro : macros) {
    if (!macro || macro->trigger != MacroTrigger::timer) continue;
    entries.append(macro->id + QLatin1Char(':') + timerHashPart(macro->intervalSeconds) + QLatin1Char(':') +
                   timerHashPart(macro->enabled) + QLatin1Char(':') + timerHashPart(macro->disableIfInProgress) +
                   QLatin1Char(':') + macroContentFingerprint(*macro));
  }
  std::sort(entries.begin(), entries.end());
  return entries.join(QLatin1Char('|'));
}

void syncScheduledMacroVariables(VariableManager& store, const QList<LayoutVariablePtr>& variables) {
  QSet<QString> ids;
  for (const LayoutVariablePtr& v : variables) {
    if (v) ids.insert(v->id);
  }
  for (const auto& [id, variable] : store.variables()) {
    if (!ids.contains(id)) store.unregisterVariable(id);
  }
  for (const LayoutVariablePtr& v : variables) {
    if (!v) continue;
    const LayoutVariablePtr held = store.getVariable(v->id);
    if (!held) {
      store.registerVariable(v);
    } else if (held == v) {
      v->setValue(coerceValueForVariableType(v->type, v->value()));
    } else {
      store.unregisterVariable(v->id);
      store.registerVariable(v);
    }
  }
}

CommandMap buildScheduledMacroCommandsMap(const Device& device, const LayoutModel& layout) {
  return buildScheduledMacroCommandsMap(
      CommandLibrary::convertToLayoutCommands(CommandLibrary::extractDeviceCommands(device)), layout);
}

CommandMap buildScheduledMacroCommandsMap(const QList<LayoutCommandPtr>& deviceCommands, const LayoutModel& layout) {
  CommandMap map;
  for (const LayoutCommandPtr& c : deviceCommands) {
    if (c) map.insert(c->id, c);
  }
  if (layout.commands) {
    for (const LayoutCommandPtr& c : *layout.commands) {
      if (c) map.insert(c->id, c);
    }
  }
  return map;
}

MacroMap macroMapById(const QList<LayoutMacroPtr>& macros) {
  MacroMap map;
  for (const LayoutMacroPtr& m : macros) {
    if (m) map.insert(m->id, m);
  }
  return map;
}

}  // namespace brelo::kx7
