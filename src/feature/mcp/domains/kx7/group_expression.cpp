#include "feature/mcp/domains/kx7/group_expression.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <QRegularExpression>

#include "common/json.h"
#include "feature/mcp/domains/kx7/helpers.h"

namespace brelo::mcp {

namespace {

using kx7::NumberValue;

[[noreturn]] void groupExprFail(const char* why) { throw std::runtime_error(why); }

// A whole literal: a 64-bit integer, else a real ("1.", ".5", "2.0e3"), or
// one of the texts a division by zero leaves behind.
std::optional<NumberValue> groupExprLiteral(const QString& text) {
  static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
  static const QRegularExpression real(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  if (integer.match(text).hasMatch()) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (ok) return NumberValue::ofInt(n);
  }
  if (text == QLatin1String("Infinity") || text == QLatin1String("+Infinity"))
    return NumberValue::ofReal(std::numeric_limits<double>::infinity());
  if (text == QLatin1String("-Infinity")) return NumberValue::ofReal(-std::numeric_limits<double>::infinity());
  if (text == QLatin1String("NaN")) return NumberValue::ofReal(std::numeric_limits<double>::quiet_NaN());
  if (!real.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  const double d = text.toDouble(&ok);
  // toDouble refuses what overflows; such a literal is no number here either.
  if (!ok) return std::nullopt;
  return NumberValue::ofReal(d);
}

bool groupExprDigitOrPoint(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'); }

NumberValue groupExprApply(const NumberValue& a, QChar op, const NumberValue& b) {
  if (op == QLatin1Char('/')) return NumberValue::ofReal(a.toDouble() / b.toDouble());
  if (a.isInt && b.isInt) {
    qint64 out = 0;
    bool overflow = false;
    if (op == QLatin1Char('*'))
      overflow = __builtin_mul_overflow(a.intValue, b.intValue, &out);
    else if (op == QLatin1Char('+'))
      overflow = __builtin_add_overflow(a.intValue, b.intValue, &out);
    else
      overflow = __builtin_sub_overflow(a.intValue, b.intValue, &out);
    if (overflow) groupExprFail("integer overflow");
    return NumberValue::ofInt(out);
  }
  const double x = a.toDouble();
  const double y = b.toDouble();
  if (op == QLatin1Char('*')) return NumberValue::ofReal(x * y);
  if (op == QLatin1Char('+')) return NumberValue::ofReal(x + y);
  return NumberValue::ofReal(x - y);
}

// Replaces operand-operator-operand at `op` by the text of its result.
void groupExprReduceAt(QString& text, qsizetype op) {
  const ExpressionOperand left = _extractNumber(text, op, ExpressionOperandSide::left);
  const ExpressionOperand right = _extractNumber(text, op, ExpressionOperandSide::right);
  const NumberValue result = groupExprApply(left.value, text.at(op), right.value);
  text.replace(left.start, right.end - left.start, kx7::numberText(result));
}

// Steps without parentheses: products left to right, then sums, then the
// remaining literal.
NumberValue groupExprFlat(QString text) {
  for (;;) {
    const qsizetype mul = text.indexOf(QLatin1Char('*'));
    const qsizetype div = text.indexOf(QLatin1Char('/'));
    if (mul < 0 && div < 0) break;
    groupExprReduceAt(text, mul < 0 ? div : div < 0 ? mul : std::min(mul, div));
  }
  for (;;) {
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    // A leading minus belongs to its number, so only a later one is an operator.
    if (plus < 0 && text.indexOf(QLatin1Char('-')) < 1) break;
    const qsizetype minus = text.indexOf(QLatin1Char('-'), 1);
    groupExprReduceAt(text, plus < 0 ? minus : minus < 0 ? plus : std::min(plus, minus));
  }
  const auto value = groupExprLiteral(text);
  if (!value) groupExprFail("not a number");
  return *value;
}

Json groupExprNumberJson(const NumberValue& v) { return kx7::numberJson(v); }

}  // namespace

ExpressionOperand _extractNumber(const QString& text, qsizetype operatorPosition, ExpressionOperandSide side) {
  ExpressionOperand out;
  if (side == ExpressionOperandSide::left) {
    qsizetype i = operatorPosition - 1;
    for (; i >= 0; --i) {
      const QChar c = text.at(i);
      if (groupExprDigitOrPoint(c)) continue;
      if (c == QLatin1Char('-')) {
        const bool signPlace = i == 0 || !(text.at(i - 1).isDigit() || text.at(i - 1) == QLatin1Char(')'));
        if (signPlace) continue;
      }
      break;
    }
    out.start = i + 1;
    out.end = operatorPosition;
  } else {
    qsizetype i = operatorPosition + 1;
    if (i < text.size() && text.at(i) == QLatin1Char('-')) ++i;
    while (i < text.size() && groupExprDigitOrPoint(text.at(i))) ++i;
    out.start = operatorPosition + 1;
    out.end = i;
  }
  const QString literal = text.mid(out.start, out.end - out.start);
  // Only digits, points and a sign were taken: "Infinity" can never come back
  // as an operand, and "1.2.3" fails here.
  static const QRegularExpression operand(QStringLiteral("^-*[0-9.]+$"));
  const auto value = operand.match(literal).hasMatch() ? groupExprLiteral(literal) : std::nullopt;
  if (!value) groupExprFail("operand is no number");
  out.value = *value;
  return out;
}

kx7::NumberValue _evaluateSimpleExpression(const QString& expression) {
  QString text = expression;
  text.remove(QLatin1Char(' '));
  if (text.size() > kGroupExpressionMaxLength) groupExprFail("expression too long");
  for (;;) {
    const qsizetype open = text.lastIndexOf(QLatin1Char('('));
    if (open < 0) break;
    const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
    if (close < 0) break;
    const NumberValue inner = groupExprFlat(text.mid(open + 1, close - open - 1));
    text.replace(open, close - open + 1, kx7::numberText(inner));
    // Results can be longer than what they replace ("1/3"): keep the bound.
    if (text.size() > kGroupExpressionMaxLength) groupExprFail("expression too long");
  }
  return groupExprFlat(text);
}

Json _applyIndexMappingOperation(const Json& mapping, qint64 index, const Json& layout) {
  const auto field = [&mapping](const char* key) -> const Json* {
    if (!mapping.is_object()) return nullptr;
    auto it = mapping.find(key);
    return it == mapping.end() || it->is_null() ? nullptr : &*it;
  };
  const Json* opField = field("operationType");
  const QString op = opField ? jsonString(*opField) : QStringLiteral("direct");
  if (op == QLatin1String("direct")) return index;
  if (op == QLatin1String("offset")) {
    const Json* offset = field("offset");
    if (!offset) return index;
    const qint64 add = _truncateReal(offset->get<double>());
    qint64 out = 0;
    if (__builtin_add_overflow(index, add, &out))
      out = add > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return out;
  }
  if (op == QLatin1String("multiply")) {
    const Json* multiplier = field("multiplier");
    if (!multiplier) return index;
    return _truncateReal(static_cast<double>(index) * multiplier->get<double>());
  }
  if (op == QLatin1String("lookup")) {
    Json value = index;
    if (const Json* variableId = field("lookupVariableId")) {
      const QString id = jsonString(*variableId);
      const Json* vars = layout.is_object() && layout.contains("variables") ? &layout.at("variables") : nullptr;
      if (vars && vars->is_array())
        for (const Json& v : *vars) {
          if (!v.is_object() || v.value("id", Json()) != Json(id.toStdString())) continue;
          const Json list = v.value("value", Json());
          if (list.is_array() && index >= 0 && static_cast<std::size_t>(index) < list.size())
            value = list[static_cast<std::size_t>(index)];
          break;
        }
    }
    if (const Json* offset = field("offset"); offset && value.is_number())
      value = value.get<double>() + offset->get<double>();
    if (const Json* multiplier = field("multiplier"); multiplier && value.is_number())
      value = value.get<double>() * multiplier->get<double>();
    return value;
  }
  if (op == QLatin1String("listLookup")) {
    const Json* listValues = field("listValues");
    if (!listValues || jsonString(*listValues).isEmpty()) return index;
    const QStringList entries = jsonString(*listValues).split(QLatin1Char('|'));
    if (index >= 0 && index < entries.size()) return entries.at(index);
    return std::string();
  }
  if (op == QLatin1String("expression")) {
    const Json* expression = field("expression");
    if (!expression) return index;
    try {
      QString text = jsonString(*expression);
      text.replace(QLatin1String("index"), QString::number(index));
      return groupExprNumberJson(_evaluateSimpleExpression(text));
    } catch (const std::exception&) {
      return index;
    }
  }
  return index;
}

}  // namespace brelo::mcp
