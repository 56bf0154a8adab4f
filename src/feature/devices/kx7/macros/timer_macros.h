#pragma once
// Pure helpers of the timer macros: the configuration hash that tells a
// change of the timer macros from any other layout change, the command map
// their engine gets, and the variable store kept in step with the layout.
#include <memory>

#include <QList>
#include <QString>

#include "feature/devices/kx7/macros/macro_engine.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

// Compact JSON of {name, steps, variables}.
QString macroContentFingerprint(const LayoutMacro& macro);
// "<id>:<intervalSeconds>:<enabled>:<disableIfInProgress>:<fingerprint>" per
// timer macro, sorted, joined with "|".
QString timerMacroConfigHash(const QList<LayoutMacroPtr>& macros);

// Makes `store` index exactly `variables`: drops other ids, registers new
// ones, re-sets the value of a variable it already holds, and swaps in the
// layout's object when the store holds another one with the same id.
void syncScheduledMacroVariables(VariableManager& store, const QList<LayoutVariablePtr>& variables);

class Device;

// The device's built-in commands, then the layout's (a layout command
// replaces a built-in one with its id).
CommandMap buildScheduledMacroCommandsMap(const Device& device, const LayoutModel& layout);
CommandMap buildScheduledMacroCommandsMap(const QList<LayoutCommandPtr>& deviceCommands, const LayoutModel& layout);

// Macros by id; a later macro with the same id wins.
MacroMap macroMapById(const QList<LayoutMacroPtr>& macros);

}  // namespace brelo::kx7
