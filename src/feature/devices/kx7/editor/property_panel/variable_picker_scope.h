#pragma once
// Which layout variables a variable picker offers: the type filter and the
// scopes (all, the open page, the selected group), with a fallback to the
// whole filtered list when a scope matches nothing.
#include <optional>

#include <QList>
#include <QSet>
#include <QString>

#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/layout_variable.h"

namespace brelo::kx7 {

enum class VariablePickerScope { all, thisPage, thisGroup };
// "VariablePickerScope." and the value's name.
QString variablePickerScopeText(VariablePickerScope scope);

struct VariablePickerPoolResult {
  QList<LayoutVariablePtr> variables;
  bool fellBack = false;
};

// A handful of types at most; a list keeps it simple.
using VariableTypeSet = QList<VariableType>;

// The variables of an allowed type, in input order; all of them for no or an
// empty set.
QList<LayoutVariablePtr> variablePickerTypedBase(const QList<LayoutVariablePtr>& variables,
                                                 const std::optional<VariableTypeSet>& allowedTypes);
VariablePickerPoolResult variablePickerPoolForScope(const std::optional<QString>& pageId, VariablePickerScope scope,
                                                    const ButtonGroup* group,
                                                    const std::optional<VariableTypeSet>& allowedTypes,
                                                    const QList<LayoutVariablePtr>& variables);

}  // namespace brelo::kx7
