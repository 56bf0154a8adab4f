#include "feature/devices/kx7/editor/property_panel/variable_picker.h"

#include <algorithm>

namespace brelo::kx7 {

QString variableTypeDisplayName(VariableType type) { return variableTypeName(type).section(QLatin1Char('.'), -1); }

QString variablePickerFormat(const LayoutVariable& variable, bool showType) {
  if (!showType) return variable.name;
  return variable.name + QStringLiteral(" (") + variableTypeDisplayName(variable.type) + QLatin1Char(')');
}

bool variablePickerDisabled(const VariablePickerConfig& config) {
  return !config.allowNone && config.variables.isEmpty();
}

QString variablePickerSummary(const VariablePickerConfig& config) {
  if (!config.selectedVariableId)
    return QString::fromUtf8(config.allowNone ? variable_picker_text::kNone : variable_picker_text::kSelectVariable);
  for (const auto& v : config.variables)
    if (v && v->id == *config.selectedVariableId) return variablePickerFormat(*v, config.showType);
  return QString::fromUtf8(variable_picker_text::kUnknownPrefix) + *config.selectedVariableId + QLatin1Char(')');
}

bool variablePickerMatches(const LayoutVariable& variable, const QString& search) {
  if (search.isEmpty()) return true;
  const QString q = search.toLower();
  return variable.name.toLower().contains(q) || variable.id.toLower().contains(q) ||
         variableTypeDisplayName(variable.type).contains(q);
}

VariablePickerSheetModel::VariablePickerSheetModel(const VariablePickerConfig& config, VariablePickerScope scope)
    : m_config(config), m_scope(scope) {}

bool VariablePickerSheetModel::scopeEnabled(VariablePickerScope scope) const {
  switch (scope) {
    case VariablePickerScope::all: return true;
    case VariablePickerScope::thisPage: return m_config.pageId.has_value();
    case VariablePickerScope::thisGroup: return m_config.group != nullptr;
  }
  return false;
}

bool VariablePickerSheetModel::chooseScope(VariablePickerScope scope) {
  if (scope == m_scope || !scopeEnabled(scope)) return false;
  m_scope = scope;
  return true;
}

VariablePickerPoolResult VariablePickerSheetModel::pool() const {
  return variablePickerPoolForScope(m_config.pageId, m_scope, m_config.group.get(), m_config.allowedTypes,
                                    m_config.variables);
}

bool VariablePickerSheetModel::showsFallbackNotice() const {
  return m_scope != VariablePickerScope::all && pool().fellBack;
}

QList<LayoutVariablePtr> VariablePickerSheetModel::visibleRows() const {
  QList<LayoutVariablePtr> rows;
  for (const auto& v : pool().variables)
    if (v && variablePickerMatches(*v, m_search)) rows.push_back(v);
  if (!m_config.selectedVariableId) return rows;
  const QString& bound = *m_config.selectedVariableId;
  for (const auto& v : m_config.variables) {
    if (!v || v->id != bound) continue;
    const bool listed = std::any_of(rows.cbegin(), rows.cend(), [&](const LayoutVariablePtr& r) { return r->id == bound; });
    if (!listed && variablePickerMatches(*v, m_search)) rows.prepend(v);
    break;
  }
  return rows;
}

QString VariablePickerSheetModel::emptyMessage() const {
  return QString::fromUtf8(m_config.allowNone ? variable_picker_text::kNoMatchesWithNone : variable_picker_text::kNoMatches);
}

bool VariablePickerSheetModel::isBound(const LayoutVariable& variable) const {
  return m_config.selectedVariableId && variable.id == *m_config.selectedVariableId;
}

}  // namespace brelo::kx7
