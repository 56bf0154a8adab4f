#include "feature/devices/kx7/models/component_json.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "common/json.h"
#include "common/json_read.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "feature/devices/kx7/models/component_keys.h"

namespace brelo::component_json {

const Json* present(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return nullptr;
  return &*it;
}

void failType(const char* key, const char* expected, const Json* value) {
  const char* got = value ? value->type_name() : "nothing";
  throw ComponentTypeError(QStringLiteral("Type error: \"%1\" must be %2, got %3")
                               .arg(QString::fromUtf8(key), QString::fromUtf8(expected), QString::fromUtf8(got))
                               .toStdString());
}

QString requiredText(const Json& map, const char* key) {
  const Json* v = present(map, key);
  if (!v || !v->is_string()) failType(key, "a text", v);
  return jsonString(*v);
}

std::optional<QString> optionalText(const Json& map, const char* key) {
  const Json* v = present(map, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) failType(key, "a text or null", v);
  return jsonString(*v);
}

QString textOr(const Json& map, const char* key, const QString& fallback) {
  return optionalText(map, key).value_or(fallback);
}

double requiredNumber(const Json& map, const char* key) {
  const Json* v = present(map, key);
  if (!v || !v->is_number()) failType(key, "a number", v);
  return v->get<double>();
}

std::optional<double> optionalNumber(const Json& map, const char* key) {
  const Json* v = present(map, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) failType(key, "a number or null", v);
  return v->get<double>();
}

double numberOr(const Json& map, const char* key, double fallback) {
  return optionalNumber(map, key).value_or(fallback);
}

std::optional<qint64> optionalInteger(const Json& map, const char* key) {
  const Json* v = present(map, key);
  if (!v) return std::nullopt;
  if (!isInteger(*v)) failType(key, "an integer or null", v);
  return integerValue(*v);
}

bool boolOr(const Json& map, const char* key, bool fallback) {
  const Json* v = present(map, key);
  if (!v) return fallback;
  if (!v->is_boolean()) failType(key, "a boolean or null", v);
  return v->get<bool>();
}

std::optional<QStringList> optionalTextList(const Json& map, const char* key) {
  const Json* v = present(map, key);
  if (!v) return std::nullopt;
  if (!v->is_array()) failType(key, "a list of texts or null", v);
  QStringList out;
  for (const Json& e : *v) {
    if (!e.is_string()) failType(key, "a list of texts", &e);
    out.push_back(jsonString(e));
  }
  return out;
}

QStringList requiredTextList(const Json& map, const char* key) {
  auto list = optionalTextList(map, key);
  if (!list) failType(key, "a list of texts", nullptr);
  return *list;
}

bool isInteger(const Json& value) { return jsonInt64(value).has_value(); }

qint64 integerValue(const Json& value) { return jsonInt64(value).value_or(0); }

qint64 truncateToInt64(double value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
  if (t <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(t);
}

std::optional<qint64> parseIntText(const QString& text) {
  const QString t = text.trimmed();
  int pos = 0;
  bool negative = false;
  if (pos < t.size() && (t[pos] == u'+' || t[pos] == u'-')) {
    negative = t[pos] == u'-';
    ++pos;
  }
  int base = 10;
  if (t.mid(pos, 2) == QLatin1String("0x")) {
    base = 16;
    pos += 2;
  }
  if (pos >= t.size()) return std::nullopt;
  quint64 acc = 0;
  // Decimal texts must fit a signed 64-bit integer; hexadecimal ones may use
  // all 64 bits.
  const quint64 limit =
      base == 16 ? std::numeric_limits<quint64>::max() : (negative ? quint64(1) << 63 : (quint64(1) << 63) - 1);
  for (; pos < t.size(); ++pos) {
    const char16_t c = t[pos].unicode();
    int d = -1;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    if (d < 0) return std::nullopt;
    if (acc > (limit - quint64(d)) / quint64(base)) return std::nullopt;
    acc = acc * quint64(base) + quint64(d);
  }
  const qint64 magnitude = static_cast<qint64>(acc);
  return negative ? static_cast<qint64>(0 - acc) : magnitude;
}

std::optional<qint64> lenientIntegerFromJson(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  if (isInteger(*value)) return integerValue(*value);
  if (value->is_number_float()) return truncateToInt64(value->get<double>());
  return parseIntText(textForm(*value));
}

std::optional<double> parseRealText(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  const QString t = text.trimmed();
  if (!re.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (!ok && !std::isinf(d)) return std::nullopt;
  return d;
}

QString textForm(const Json& value) { return kx7::valueText(value); }

JsonValue safeCastMap(const Json* value) {
  if (!value || !value->is_object()) return JsonValue();
  return JsonValue(*value);
}

std::optional<Argb> colorFromJson(const Json* value, const char* key) {
  if (!value || value->is_null()) return std::nullopt;
  if (isInteger(*value)) return static_cast<Argb>(static_cast<quint64>(integerValue(*value)) & 0xFFFFFFFFu);
  const QString text = textForm(*value);
  const auto parsed = parseIntText(text);
  if (!parsed)
    throw ComponentFormatError(
        QStringLiteral("Format error: \"%1\" is not a colour: %2").arg(QString::fromUtf8(key), text).toStdString());
  return static_cast<Argb>(static_cast<quint64>(*parsed) & 0xFFFFFFFFu);
}

std::optional<Argb> strictColorFromJson(const Json* value, const char* key) {
  if (!value || value->is_null()) return std::nullopt;
  if (!isInteger(*value)) failType(key, "an integer colour or null", value);
  return static_cast<Argb>(static_cast<quint64>(integerValue(*value)) & 0xFFFFFFFFu);
}

std::optional<double> fontSizeFromJson(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_number()) return value->get<double>();
  const QString text = textForm(*value);
  const auto parsed = parseRealText(text);
  if (!parsed)
    throw ComponentFormatError(
        QStringLiteral("Format error: \"fontSize\" is not a number: %1").arg(text).toStdString());
  return parsed;
}

QStringList parseStringList(const Json* value) {
  QStringList out;
  if (!value || !value->is_array()) return out;
  for (const Json& e : *value) out.push_back(e.is_null() ? QString() : textForm(e));
  return out;
}

QList<std::optional<QString>> parseNullableStringList(const Json* value) {
  QList<std::optional<QString>> out;
  if (!value || !value->is_array()) return out;
  for (const Json& e : *value) {
    if (e.is_null())
      out.push_back(std::nullopt);
    else
      out.push_back(textForm(e));
  }
  return out;
}

QList<std::optional<qint64>> parseNullableArgbList(const Json* value) {
  QList<std::optional<qint64>> out;
  if (!value || !value->is_array()) return out;
  for (const Json& e : *value) {
    if (e.is_null())
      out.push_back(std::nullopt);
    else if (isInteger(e))
      out.push_back(integerValue(e));
    else
      out.push_back(parseIntText(textForm(e)));
  }
  return out;
}

void alignTripleLists(const QStringList& labels, QStringList& values, QList<std::optional<QString>>& commandIds) {
  const qsizetype n = labels.size();
  while (values.size() < n) values.push_back(QString::number(values.size()));
  if (values.size() > n) values.resize(n);
  while (commandIds.size() < n) commandIds.push_back(std::nullopt);
  if (commandIds.size() > n) commandIds.resize(n);
}

ButtonType readButtonType(const Json& map) {
  const Json* v = present(map, ComponentKeys::kButtonType);
  if (!v) return ButtonType::elevated;
  if (!v->is_string()) failType(ComponentKeys::kButtonType, "a text or null", v);
  return v->get_ref<const std::string&>() == "text" ? ButtonType::text : ButtonType::elevated;
}

ButtonShape readButtonShape(const Json& map) {
  const Json* v = present(map, ComponentKeys::kShape);
  if (!v) return ButtonShape::roundedRectangle;
  if (!v->is_string()) failType(ComponentKeys::kShape, "a text or null", v);
  const std::string& s = v->get_ref<const std::string&>();
  for (ButtonShape shape : {ButtonShape::circle, ButtonShape::square, ButtonShape::rectangle})
    if (s == buttonShapeName(shape).toStdString()) return shape;
  return ButtonShape::roundedRectangle;
}

std::optional<LayoutIcon> readIcon(const Json& map) {
  return iconFromCodePoint(optionalInteger(map, ComponentKeys::kIcon));
}

std::optional<GroupIndexValues> readGroupIndexValues(const Json& map) {
  const Json* v = present(map, ComponentKeys::kGroupIndexValues);
  if (!v || !v->is_object()) return std::nullopt;
  GroupIndexValues out;
  for (auto it = v->begin(); it != v->end(); ++it) {
    const QString key = QString::fromStdString(it.key());
    if (isInteger(*it))
      out.emplace_back(key, integerValue(*it));
    else if (it->is_number_float())
      out.emplace_back(key, truncateToInt64(it->get<double>()));
  }
  return out;
}

JsonValue readCustomValueMappingsLenient(const Json& map) {
  const Json* v = present(map, ComponentKeys::kCustomValueMappings);
  if (!v || !v->is_object()) return JsonValue::emptyObject();
  return JsonValue(*v);
}

JsonValue readCustomValueMappingsStrict(const Json& map) {
  const Json* v = present(map, ComponentKeys::kCustomValueMappings);
  if (!v) return JsonValue::emptyObject();
  if (!v->is_object()) failType(ComponentKeys::kCustomValueMappings, "a map or null", v);
  return JsonValue(*v);
}

LabelTypography readTypography(const Json& map) {
  using namespace ComponentKeys;
  LabelTypography t;
  t.fontSize = fontSizeFromJson(present(map, kFontSize));
  t.bold = boolOr(map, kBold, false);
  t.italic = boolOr(map, kItalic, false);
  t.underline = boolOr(map, kUnderline, false);
  t.labelOutline = boolOr(map, kLabelOutline, false);
  t.labelOutlineColor = colorFromJson(present(map, kLabelOutlineColor), kLabelOutlineColor);
  t.textColor = colorFromJson(present(map, kTextColor), kTextColor);
  return t;
}

Json textJson(const std::optional<QString>& value) { return value ? Json(value->toStdString()) : Json(nullptr); }

Json colorJson(const std::optional<Argb>& value) {
  return value ? Json(static_cast<std::uint64_t>(*value)) : Json(nullptr);
}

Json iconJson(const std::optional<LayoutIcon>& value) {
  return value ? Json(static_cast<std::int64_t>(*value)) : Json(nullptr);
}

Json groupIndexValuesJson(const std::optional<GroupIndexValues>& value) {
  if (!value) return nullptr;
  Json out = Json::object();
  for (const auto& [key, index] : *value) out[key.toStdString()] = static_cast<std::int64_t>(index);
  return out;
}

Json stringListJson(const QStringList& values) {
  Json out = Json::array();
  for (const QString& s : values) out.push_back(s.toStdString());
  return out;
}

Json nullableStringListJson(const QList<std::optional<QString>>& values) {
  Json out = Json::array();
  for (const auto& s : values) out.push_back(textJson(s));
  return out;
}

Json nullableIntListJson(const QList<std::optional<qint64>>& values) {
  Json out = Json::array();
  for (const auto& v : values) out.push_back(v ? Json(static_cast<std::int64_t>(*v)) : Json(nullptr));
  return out;
}

Json realJson(double value) { return Json(value); }

void putTypographyJson(Json& map, const std::optional<double>& fontSize, bool bold, bool italic, bool underline,
                       bool labelOutline, const std::optional<Argb>& labelOutlineColor,
                       const std::optional<Argb>& textColor) {
  using namespace ComponentKeys;
  if (fontSize) map[kFontSize] = *fontSize;
  if (bold) map[kBold] = true;
  if (italic) map[kItalic] = true;
  if (underline) map[kUnderline] = true;
  if (labelOutline) map[kLabelOutline] = true;
  if (labelOutlineColor) map[kLabelOutlineColor] = colorJson(labelOutlineColor);
  if (textColor) map[kTextColor] = colorJson(textColor);
}

void putTypographyJson(Json& map, const LabelTypography& t) {
  putTypographyJson(map, t.fontSize, t.bold, t.italic, t.underline, t.labelOutline, t.labelOutlineColor, t.textColor);
}

}  // namespace brelo::component_json
