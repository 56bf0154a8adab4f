#pragma once
// What a macro's steps name that the layout does not define. Such references
// are reported after a write, never refused: a step may be written before the
// command or variable it uses.
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo::mcp {

struct MacroDanglingRefs {
  QStringList danglingCommands;      // sorted, unique
  QStringList danglingVariableRefs;  // sorted, unique
};

// Steps and their nested "bodySteps" are walked without recursion; a step's
// "setVariableId" anywhere in the macro counts as defining that variable.
MacroDanglingRefs _macroStepDanglingRefs(const Json& layout, const Json& macro);

}  // namespace brelo::mcp
