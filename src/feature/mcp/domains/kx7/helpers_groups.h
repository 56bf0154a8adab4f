#pragma once
// Dropdown seeding and the button-group and variable utilities of the kx7
// layout tools. Everything edits the layout map in place; bad input raises
// McpToolException with the calling tool's name in front.
#include <optional>

#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo::mcp {

struct SeedDropdownSelection {
  QStringList componentIds;
  std::optional<QString> option;
  QStringList variableIds;
};

// A list of {"variableId", "option", "type", "value", "componentId", "variable"}.
Json _seedDropdownSelectionOnLayout(Json& layout, const std::optional<QString>& groupId,
                                    std::optional<qint64> optionIndex, const QString& tool,
                                    const SeedDropdownSelection& named = {});

QString _resolveOptionWire(const QStringList& options, const std::optional<QString>& option,
                           std::optional<qint64> optionIndex, const QString& tool);

// The variable map as written.
Json _upsertVariableSeed(Json& layout, const std::optional<QString>& pageId, const QString& type, const Json& value,
                         const QString& variableId, const std::optional<QString>& componentId = std::nullopt);

// The bound variable id; none for a component that cannot carry a variable.
std::optional<QString> _ensureVariableForComponent(Json& component, const QString& pageId, Json& layout,
                                                   const std::optional<QString>& optionWire = std::nullopt,
                                                   const QStringList& optionsForSeed = {});

Json _typedOptionValue(const QString& option, const QString& type);
QString _inferVariableTypeFromOptions(const QStringList& options);
bool _optionsLookNumeric(const QStringList& options);

QStringList _effectiveDropdownOptions(const Json& component, const Json* group);
std::optional<QStringList> _effectiveDisplayLabels(const Json& component, const Json* group);

void _validateGroupFields(Json& fields, const QString& tool);
void _requireDropdownGroupOptions(const Json& group, const QString& tool);
bool _isDropdownGroupChildType(const Json& childType);

bool _removeComponentFromAnyGroup(Json& layout, const QString& componentId);
void _rebakeGroupMemberIndexes(Json& layout, const Json& group);
// existingBaked: a map of index name to integer, or nullptr.
Json _computeGroupIndexValuesForJson(const Json& group, qint64 index, const Json* existingBaked = nullptr);
// A map of index name to integer, or none (null).
Json _bakedIndexValuesOf(const Json& component);
Json _groupMemberDetails(Json& layout, const Json& group);

}  // namespace brelo::mcp
