#pragma once
// How a group member's index becomes the text of a placeholder: the six index
// mapping operations and the small arithmetic evaluator behind "expression".
// Pure functions over JSON values and texts, so they are tested on their own.
#include <optional>

#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx7/utils/value_text.h"

namespace brelo::mcp {

// Expressions longer than this (after the index is put in) are refused: the
// evaluator rewrites the text once per operator and parenthesis pair.
inline constexpr qsizetype kGroupExpressionMaxLength = 4096;

// The value of one index mapping for an index: an integer, a real, a text or
// an item of a variable's list. Values of the wrong JSON kind in the mapping
// ("offset" as text, ...) raise nlohmann's type_error.
Json _applyIndexMappingOperation(const Json& mapping, qint64 index, const Json& layout);

// The number an arithmetic text gives ("+", "-", "*", "/", parentheses,
// digits and "."); raises std::runtime_error for anything else.
kx7::NumberValue _evaluateSimpleExpression(const QString& expression);

enum class ExpressionOperandSide { left, right };
struct ExpressionOperand {
  kx7::NumberValue value;
  qsizetype start = 0;  // first character
  qsizetype end = 0;    // one past the last character
};
// The operand on one side of the operator at `operatorPosition`; raises
// std::runtime_error when it is empty or no number.
ExpressionOperand _extractNumber(const QString& text, qsizetype operatorPosition, ExpressionOperandSide side);

}  // namespace brelo::mcp
