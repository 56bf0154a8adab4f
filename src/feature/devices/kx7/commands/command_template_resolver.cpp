#include "feature/devices/kx7/commands/command_template_resolver.h"

#include <cmath>
#include <limits>

#include <QRegularExpression>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7 {

namespace {

constexpr const char* kNoIndexValueLog =
    "CommandTemplateResolver: no value for indexName \"%1\" (placeholder \"%2\"). Leaving placeholder unreplaced.";
constexpr const char* kNonFiniteExpression = "Non-finite expression result";
constexpr const char* kValuesPreviewPrefix = "Values: ";
constexpr const char* kValuesPreviewEmpty = "Values: \u2014";
constexpr int kValuesPreviewCount = 5;
QString ctrToken(const QString& name) { return QStringLiteral("{{") + name + QStringLiteral("}}"); }

bool ctrIsDigitOrPoint(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'); }
bool ctrIsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// 64-bit integer arithmetic wraps instead of overflowing.
qint64 ctrWrap(quint64 v) { return static_cast<qint64>(v); }

// An operand: an int when it has no point, a real otherwise.
NumberValue ctrParseOperand(const QString& text) {
  bool ok = false;
  if (!text.contains(QLatin1Char('.'))) {
    const qint64 v = text.toLongLong(&ok);
    if (ok && !text.isEmpty()) return NumberValue::ofInt(v);
  } else if (const auto n = parseNumberText(text)) {
    if (text == text.trimmed()) return NumberValue::ofReal(n->toDouble());
  }
  throw ExpressionFormatError("Invalid number: \"" + text.toStdString() + "\"");
}

NumberValue ctrApply(QChar op, const NumberValue& a, const NumberValue& b) {
  const bool ints = a.isInt && b.isInt;
  if (op == QLatin1Char('*')) {
    if (ints) return NumberValue::ofInt(ctrWrap(quint64(a.intValue) * quint64(b.intValue)));
    return NumberValue::ofReal(a.toDouble() * b.toDouble());
  }
  if (op == QLatin1Char('/')) return NumberValue::ofReal(a.toDouble() / b.toDouble());
  if (op == QLatin1Char('+')) {
    if (ints) return NumberValue::ofInt(ctrWrap(quint64(a.intValue) + quint64(b.intValue)));
    return NumberValue::ofReal(a.toDouble() + b.toDouble());
  }
  if (ints) return NumberValue::ofInt(ctrWrap(quint64(a.intValue) - quint64(b.intValue)));
  return NumberValue::ofReal(a.toDouble() - b.toDouble());
}

// Replaces the operator at `at` and its two operands by the result.
QString ctrReduce(const QString& s, qsizetype at, bool checkFinite) {
  const auto left = CommandTemplateResolver::_extractNumber(s, at, -1);
  const auto right = CommandTemplateResolver::_extractNumber(s, at, +1);
  const NumberValue result = ctrApply(s[at], left.number, right.number);
  if (checkFinite && !result.isInt && !std::isfinite(result.realValue)) throw ExpressionFormatError(kNonFiniteExpression);
  return s.left(left.start) + numberText(result) + s.mid(right.end);
}

}  // namespace

CommandTemplateResolver::CommandTemplateResolver(VariableManager* variableManager)
    : m_variableManager(variableManager) {}

QString CommandTemplateResolver::resolveTemplate(const IndexMappingList& indexMappings, const QString& templateText,
                                                 const TemplateValues& values) const {
  QString text = templateText;

  for (const IndexMappingPtr& mapping : indexMappings) {
    if (!mapping) continue;
    const QString token = ctrToken(mapping->placeholderName);
    if (!text.contains(token)) continue;
    qint64 index = mapping->indexValue;
    const auto* civ = values.componentIndexValues;
    const auto found = civ ? civ->constFind(mapping->indexName) : ComponentIndexValues::const_iterator();
    if (civ && found != civ->cend()) {
      index = found.value();
    } else if (mapping->indexValue == 0) {
      debugLog(QString::fromUtf8(kNoIndexValueLog).arg(mapping->indexName, mapping->placeholderName));
      continue;
    }
    text.replace(token, valueText(_applyIndexOperation(index, *mapping)));
  }

  if (const Json* custom = values.customValueMappings; custom && custom->is_object()) {
    for (auto it = custom->begin(); it != custom->end(); ++it) {
      const QString token = ctrToken(QString::fromStdString(it.key()));
      if (text.contains(token)) text.replace(token, valueText(it.value()));
    }
  }

  if (m_variableManager && text.contains(QLatin1String(kVariablePlaceholderOpening))) {
    QString out;
    qsizetype last = 0;
    auto matches = variablePlaceholderPattern().globalMatch(text);
    while (matches.hasNext()) {
      const QRegularExpressionMatch m = matches.next();
      out += QStringView(text).mid(last, m.capturedStart() - last);
      const QString id = m.captured(1).trimmed();
      if (id.isEmpty()) {
        out += m.captured(0);
      } else {
        const JsonPtr value = m_variableManager->getVariableValue(id);
        if (value && !value->is_null()) out += valueText(*value);
      }
      last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    text = out;
  }
  return text;
}

Json CommandTemplateResolver::_applyIndexOperation(qint64 index, const IndexMapping& mapping) const {
  const Json plain = static_cast<std::int64_t>(index);
  switch (mapping.operationType) {
    case IndexOperationType::direct: return plain;
    case IndexOperationType::offset:
      if (!mapping.offset) return plain;
      return static_cast<std::int64_t>(ctrWrap(quint64(index) + quint64(recjson::truncateToInt64(*mapping.offset))));
    case IndexOperationType::multiply:
      if (!mapping.multiplier) return plain;
      return static_cast<std::int64_t>(recjson::truncateToInt64(static_cast<double>(index) * *mapping.multiplier));
    case IndexOperationType::expression: {
      if (!mapping.expression) return plain;
      QString expr = *mapping.expression;
      expr.replace(QLatin1String("index"), numberText(index));
      try {
        return numberJson(_evaluateSimpleExpression(expr));
      } catch (const std::exception&) {
        return plain;
      }
    }
    case IndexOperationType::listLookup: {
      if (!mapping.listValues || mapping.listValues->isEmpty()) return plain;
      const QStringList items = mapping.listValues->split(QLatin1Char('|'));
      if (index >= 0 && index < items.size()) return items[static_cast<qsizetype>(index)];
      return std::string();
    }
    case IndexOperationType::lookup: {
      if (!mapping.lookupVariableId || !m_variableManager) return plain;
      const LayoutVariablePtr variable = m_variableManager->getVariable(*mapping.lookupVariableId);
      if (!variable || variable->type != VariableType::list) return plain;
      const JsonPtr list = variable->value();
      if (!list || !list->is_array()) return plain;
      Json result = index >= 0 && static_cast<quint64>(index) < list->size() ? (*list)[static_cast<size_t>(index)]
                                                                              : plain;
      if (!result.is_number()) return result;
      if (mapping.offset) result = result.get<double>() + *mapping.offset;
      if (mapping.multiplier) result = result.get<double>() * *mapping.multiplier;
      return result;
    }
  }
  return plain;
}

NumberValue CommandTemplateResolver::_evaluateSimpleExpression(const QString& input) {
  QString s = input;
  s.remove(QLatin1Char(' '));

  while (s.contains(QLatin1Char('('))) {
    const qsizetype open = s.lastIndexOf(QLatin1Char('('));
    const qsizetype close = s.indexOf(QLatin1Char(')'), open);
    if (close < 0) break;
    const NumberValue inner = _evaluateSimpleExpression(s.mid(open + 1, close - open - 1));
    s = s.left(open) + numberText(inner) + s.mid(close + 1);
  }

  for (;;) {
    const qsizetype mul = s.indexOf(QLatin1Char('*'));
    const qsizetype div = s.indexOf(QLatin1Char('/'));
    if (mul < 0 && div < 0) break;
    s = ctrReduce(s, mul < 0 ? div : (div < 0 ? mul : std::min(mul, div)), true);
  }

  for (;;) {
    const qsizetype plus = s.indexOf(QLatin1Char('+'));
    const qsizetype minus = s.size() > 1 ? s.indexOf(QLatin1Char('-'), 1) : -1;
    if (plus < 0 && minus < 0) break;
    s = ctrReduce(s, plus < 0 ? minus : (minus < 0 ? plus : std::min(plus, minus)), false);
  }

  const auto result = parseNumberText(s);
  if (!result || s != s.trimmed()) throw ExpressionFormatError("Invalid expression: \"" + input.toStdString() + "\"");
  return _normalizeIndexResult(*result);
}

NumberValue CommandTemplateResolver::_normalizeIndexResult(const NumberValue& number) {
  if (number.isInt) return number;
  const double v = number.realValue;
  // 2^63 is the first real beyond the int range.
  if (std::isfinite(v) && v == std::round(v) && v >= -9223372036854775808.0 && v < 9223372036854775808.0) {
    return NumberValue::ofInt(static_cast<qint64>(v));
  }
  return number;
}

CommandTemplateResolver::_NumberRange CommandTemplateResolver::_extractNumber(const QString& text,
                                                                              qsizetype operatorIndex,
                                                                              int direction) {
  _NumberRange range;
  if (direction < 0) {
    qsizetype start = operatorIndex;
    while (start > 0) {
      const QChar c = text[start - 1];
      if (ctrIsDigitOrPoint(c)) {
        --start;
        continue;
      }
      if (c == QLatin1Char('-') &&
          (start - 1 == 0 || !(ctrIsDigit(text[start - 2]) || text[start - 2] == QLatin1Char(')')))) {
        --start;
        continue;
      }
      break;
    }
    range.start = start;
    range.end = operatorIndex;
  } else {
    qsizetype end = operatorIndex + 1;
    range.start = end;
    if (end < text.size() && text[end] == QLatin1Char('-')) ++end;
    while (end < text.size() && ctrIsDigitOrPoint(text[end])) ++end;
    range.end = end;
  }
  range.number = ctrParseOperand(text.mid(range.start, range.end - range.start));
  return range;
}

// --- Free functions -----------------------------------------------------------

bool layoutCommandFieldMayHavePlaceholders(const std::optional<QString>& text) {
  return text && layoutCommandFieldMayHavePlaceholders(*text);
}
bool layoutCommandFieldMayHavePlaceholders(const QString& text) { return text.contains(QLatin1String("{{")); }

std::optional<QString> resolveLayoutCommandTemplateField(const CommandTemplateResolver& resolver,
                                                         const std::optional<QString>& text,
                                                         const ComponentIndexValues* componentIndexValues,
                                                         const Json* customValueMappings,
                                                         const IndexMappingList* indexMappings) {
  if (!layoutCommandFieldMayHavePlaceholders(text)) return text;
  static const IndexMappingList kNoMappings;
  return resolver.resolveTemplate(indexMappings ? *indexMappings : kNoMappings, *text,
                                  TemplateValues{componentIndexValues, customValueMappings});
}

LayoutCommandPtr applyLayoutCommandPlaceholderResolution(const LayoutCommandPtr& command,
                                                         const Json* customValueMappings,
                                                         const IndexMappingList* indexMappings,
                                                         VariableManager* variableManager,
                                                         const ComponentIndexValues* componentIndexValues) {
  if (!command) return command;
  QString payloadText;
  if (command->payloadString) {
    payloadText = *command->payloadString;
  } else {
    try {
      payloadText = LayoutCommand::hexToString(command->payload);
    } catch (const LayoutFormatError&) {
      payloadText.clear();  // a hex payload that does not decode has no placeholders
    }
  }
  if (!layoutCommandFieldMayHavePlaceholders(command->target) &&
      !layoutCommandFieldMayHavePlaceholders(command->httpAdvancedRequest) &&
      !layoutCommandFieldMayHavePlaceholders(payloadText)) {
    return command;
  }

  const CommandTemplateResolver resolver(variableManager);
  const auto field = [&](const std::optional<QString>& text) {
    return resolveLayoutCommandTemplateField(resolver, text, componentIndexValues, customValueMappings,
                                             indexMappings);
  };
  const std::optional<QString> target = field(command->target);
  const std::optional<QString> advanced = field(command->httpAdvancedRequest);
  std::optional<QString> payloadString = command->payloadString;
  if (!payloadText.isEmpty() && layoutCommandFieldMayHavePlaceholders(payloadText)) {
    payloadString = field(payloadText);
  }

  if (target == command->target && advanced == command->httpAdvancedRequest &&
      payloadString == command->payloadString) {
    return command;
  }

  LayoutCommand::Changes changes;
  changes.target = target;
  changes.httpAdvancedRequest = advanced;
  changes.payloadString = payloadString;
  if (payloadString && payloadString != command->payloadString) {
    changes.payload = LayoutCommand::stringToHex(*payloadString);
  }
  return command->copyWith(changes);
}

ComponentIndexValues computeGroupComponentIndexValues(const QString& componentId, const ButtonGroup& group,
                                                      const GroupIndexValues* storedValues) {
  ComponentIndexValues result;
  if (storedValues) {
    for (const auto& [name, value] : *storedValues) result.insert(name, value);
  }
  const qsizetype position = group.componentIds ? group.componentIds->indexOf(componentId) : -1;
  if (position < 0) return result;

  const IndexMappingList& mappings = *group.indexMappings;
  const bool grid = group.gridColumns && *group.gridColumns >= 1 && mappings.size() >= 2;
  const qint64 columns = grid ? *group.gridColumns : 1;
  const qint64 row = grid ? position / columns : 0;
  const qint64 column = grid ? position % columns : 0;

  for (qsizetype i = 0; i < mappings.size(); ++i) {
    if (!mappings[i] || result.contains(mappings[i]->indexName)) continue;
    qint64 value = position;
    if (grid && i == 0) value = row;
    if (grid && i == 1) value = column;
    result.insert(mappings[i]->indexName, value);
  }
  if (!result.contains(QStringLiteral("rowIndex"))) result.insert(QStringLiteral("rowIndex"), row);
  if (!result.contains(QStringLiteral("colIndex"))) result.insert(QStringLiteral("colIndex"), column);
  if (!result.contains(QStringLiteral("index"))) result.insert(QStringLiteral("index"), position);
  return result;
}

QString resolveLabelTemplatePreview(const ComponentIndexValues* componentIndexValues, const Json* customValueMappings,
                                    const IndexMappingList& indexMappings, const QString& templateText) {
  // Shared: the preview never reads live variables, so one resolver serves all.
  static const CommandTemplateResolver kLabelTemplatePreviewResolver;
  return kLabelTemplatePreviewResolver.resolveTemplate(indexMappings, templateText,
                                                       TemplateValues{componentIndexValues, customValueMappings});
}

QStringList splitPipeTrimmed(const QString& text) {
  QStringList items = text.split(QLatin1Char('|'));
  for (QString& item : items) item = item.trimmed();
  return items;
}

QStringList parsePipeSeparatedValues(const QString& text) {
  QStringList items = splitPipeTrimmed(text);
  items.removeAll(QString());
  return items;
}

QString previewPipeSeparatedHead(const QString& text) {
  if (text.trimmed().isEmpty()) return QString::fromUtf8(kValuesPreviewEmpty);
  const QStringList items = splitPipeTrimmed(text);
  QString out = QString::fromUtf8(kValuesPreviewPrefix) + items.mid(0, kValuesPreviewCount).join(QStringLiteral(", "));
  if (items.size() > kValuesPreviewCount) out += QStringLiteral("...");
  return out;
}

}  // namespace brelo::kx7
