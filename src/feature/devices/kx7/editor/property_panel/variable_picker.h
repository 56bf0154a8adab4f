#pragma once
// The logic of the variable picker field and its sheet: what the field reads
// (the bound variable's name, "None", an unknown id), whether it can open,
// and the sheet's rows for a scope and a search. No widgets.
#include <functional>
#include <optional>

#include <QList>
#include <QString>

#include "feature/devices/kx7/editor/property_panel/variable_picker_scope.h"

namespace brelo::kx7 {

namespace variable_picker_text {
inline constexpr char kDisabledValue[] = "\u2014";
inline constexpr char kNoVariablesHelp[] = "No variables defined \u2014 add variables on the Variables page.";
inline constexpr char kNone[] = "None";
inline constexpr char kSelectVariable[] = "Select variable\u2026";
inline constexpr char kUnknownPrefix[] = "Unknown variable (";
inline constexpr char kSheetTitle[] = "Select variable";
inline constexpr char kAll[] = "All";
inline constexpr char kThisPage[] = "This page";
inline constexpr char kThisGroup[] = "This group";
inline constexpr char kFellBack[] = "No variables match this scope; showing all (with filter).";
inline constexpr char kSearchHint[] = "Search by name, id, or type";
inline constexpr char kNoMatchesWithNone[] = "No matches. Clear search or pick None.";
inline constexpr char kNoMatches[] = "No matches \u2014 try another scope or search.";
}  // namespace variable_picker_text

// The inputs of one variable picker field.
struct VariablePickerConfig {
  QList<LayoutVariablePtr> variables;
  std::optional<QString> selectedVariableId;
  std::function<void(const std::optional<QString>&)> onChanged;
  bool allowNone = true;
  std::optional<QString> label;
  std::optional<QString> helpText;
  bool showType = false;
  VariablePickerScope initialScope = VariablePickerScope::all;
  std::optional<QString> pageId;
  ButtonGroupPtr group;
  std::optional<VariableTypeSet> allowedTypes;
  // Told of each scope the user chooses, for a caller that draws the field
  // anew and starts the new one where the old one was.
  std::function<void(VariablePickerScope)> onScopeChanged;
};

// "string", "number", "boolean" or "list".
QString variableTypeDisplayName(VariableType type);
// The name, with " (type)" behind it when types are shown.
QString variablePickerFormat(const LayoutVariable& variable, bool showType);
bool variablePickerDisabled(const VariablePickerConfig& config);
QString variablePickerSummary(const VariablePickerConfig& config);
// The search text, lower-cased and not trimmed, in the name, the id or the
// type's name.
bool variablePickerMatches(const LayoutVariable& variable, const QString& search);

// The sheet: its scope and search, and the rows they give.
class VariablePickerSheetModel {
 public:
  VariablePickerSheetModel(const VariablePickerConfig& config, VariablePickerScope scope);

  VariablePickerScope scope() const { return m_scope; }
  bool scopeEnabled(VariablePickerScope scope) const;
  // False for the current or a disabled scope (nothing changes).
  bool chooseScope(VariablePickerScope scope);
  void setSearch(const QString& search) { m_search = search; }
  const QString& search() const { return m_search; }

  VariablePickerPoolResult pool() const;
  // The notice over the list when a page or group scope fell back.
  bool showsFallbackNotice() const;
  // The pool's matches, with the bound variable first when the scope or the
  // type filter left it out but the search matches it.
  QList<LayoutVariablePtr> visibleRows() const;
  // The text in place of the rows when there are none.
  QString emptyMessage() const;
  bool isBound(const LayoutVariable& variable) const;

 private:
  const VariablePickerConfig& m_config;
  VariablePickerScope m_scope;
  QString m_search;
};

}  // namespace brelo::kx7
