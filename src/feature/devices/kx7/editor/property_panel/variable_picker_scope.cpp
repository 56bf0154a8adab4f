#include "feature/devices/kx7/editor/property_panel/variable_picker_scope.h"

namespace brelo::kx7 {

QString variablePickerScopeText(VariablePickerScope scope) {
  switch (scope) {
    case VariablePickerScope::all: return QStringLiteral("VariablePickerScope.all");
    case VariablePickerScope::thisPage: return QStringLiteral("VariablePickerScope.thisPage");
    case VariablePickerScope::thisGroup: return QStringLiteral("VariablePickerScope.thisGroup");
  }
  return {};
}

QList<LayoutVariablePtr> variablePickerTypedBase(const QList<LayoutVariablePtr>& variables,
                                                 const std::optional<VariableTypeSet>& allowedTypes) {
  if (!allowedTypes || allowedTypes->isEmpty()) return variables;
  QList<LayoutVariablePtr> out;
  for (const auto& v : variables)
    if (v && allowedTypes->contains(v->type)) out.push_back(v);
  return out;
}

VariablePickerPoolResult variablePickerPoolForScope(const std::optional<QString>& pageId, VariablePickerScope scope,
                                                    const ButtonGroup* group,
                                                    const std::optional<VariableTypeSet>& allowedTypes,
                                                    const QList<LayoutVariablePtr>& variables) {
  const QList<LayoutVariablePtr> base = variablePickerTypedBase(variables, allowedTypes);
  QList<LayoutVariablePtr> scoped;
  if (scope == VariablePickerScope::thisPage && pageId) {
    // Layout-wide variables count as on every page.
    for (const auto& v : base)
      if (v && (!v->pageId || *v->pageId == *pageId)) scoped.push_back(v);
  } else if (scope == VariablePickerScope::thisGroup && group) {
    const QStringList members = group->componentIds ? *group->componentIds : QStringList();
    for (const auto& v : base)
      if (v && v->componentId && members.contains(*v->componentId)) scoped.push_back(v);
  } else {
    return {base, false};
  }
  if (scoped.isEmpty()) return {base, true};
  return {scoped, false};
}

}  // namespace brelo::kx7
