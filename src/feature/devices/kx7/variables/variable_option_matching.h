#pragma once
// Matching a variable's value against option texts (dropdowns, button
// highlight states, the design analyzer, the MCP tools). For number
// variables 2, 2.0 and " 2 " name the same option.
#include <optional>

#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/layout_variable.h"

namespace brelo::kx7 {

// An absent value or an empty text never matches.
bool variableValueMatchesString(const Json* value, const QString& text, std::optional<VariableType> type);
bool variableValueMatchesString(const JsonPtr& value, const QString& text, std::optional<VariableType> type);

// The option equal to the value, or for number variables the first option of
// equal number (returned as written); none otherwise.
std::optional<QString> matchVariableValueToOptionString(const std::optional<QString>& value, const QStringList& options,
                                                        std::optional<VariableType> type);

// The index of the first matching option; -1 for none or an absent value.
qsizetype matchVariableValueToOptionIndex(const std::optional<QString>& value, const QStringList& options,
                                          std::optional<VariableType> type);

}  // namespace brelo::kx7
