#include "feature/devices/kx7/models/record_json.h"

#include <cmath>
#include <limits>

#include "common/json.h"
#include "common/json_read.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "feature/devices/kx7/models/layout_errors.h"

namespace brelo::kx7 {

JsonPtr makeJsonPtr(const Json& value) { return std::make_shared<Json>(value); }
JsonPtr makeJsonPtr(Json&& value) { return std::make_shared<Json>(std::move(value)); }

namespace recjson {

const Json* field(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return nullptr;
  return &*it;
}

bool present(const Json& map, const char* key) { return map.is_object() && map.contains(key); }

void fail(const char* record, const char* key, const char* expected) {
  throw LayoutFormatError(QStringLiteral("%1: \"%2\" %3").arg(QLatin1String(record), QLatin1String(key),
                                                                  QLatin1String(expected)));
}

void requireRecordDepth(const Json& value, const char* record) {
  if (!jsonNestsDeeperThan(value, kJsonMaxRecordDepth)) return;
  throw LayoutFormatError(QStringLiteral("%1: nested deeper than %2 levels")
                              .arg(QLatin1String(record))
                              .arg(kJsonMaxRecordDepth));
}

QString requireText(const Json& map, const char* key, const char* record) {
  const Json* v = field(map, key);
  if (!v || !v->is_string()) fail(record, key, "must be a text");
  return jsonString(*v);
}

std::optional<QString> optText(const Json& map, const char* key, const char* record) {
  const Json* v = field(map, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) fail(record, key, "must be a text or null");
  return jsonString(*v);
}

bool isInt(const Json& v) { return jsonInt64(v).has_value(); }

qint64 asInt64(const Json& v, const char* record, const char* key) {
  const std::optional<std::int64_t> i = jsonInt64(v);
  if (!i) fail(record, key, "must be an integer");
  return *i;
}

qint64 truncateToInt64(double v) {
  if (std::isnan(v)) return 0;
  // 2^63 is exactly representable; anything at or beyond it clamps.
  constexpr double kLimit = 9223372036854775808.0;
  if (v >= kLimit) return std::numeric_limits<qint64>::max();
  if (v <= -kLimit) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(std::trunc(v));
}

qint64 numberToInt64(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                : static_cast<qint64>(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  return truncateToInt64(v.get<double>());
}

qint64 requireInt(const Json& map, const char* key, const char* record) {
  const Json* v = field(map, key);
  if (!v) fail(record, key, "must be an integer");
  return asInt64(*v, record, key);
}

std::optional<qint64> optInt(const Json& map, const char* key, const char* record) {
  const Json* v = field(map, key);
  if (!v) return std::nullopt;
  return asInt64(*v, record, key);
}

std::optional<double> optNumber(const Json& map, const char* key, const char* record) {
  const Json* v = field(map, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) fail(record, key, "must be a number or null");
  return v->get<double>();
}

std::optional<bool> optBool(const Json& map, const char* key, const char* record) {
  const Json* v = field(map, key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) fail(record, key, "must be a boolean or null");
  return v->get<bool>();
}

bool boolOr(const Json& map, const char* key, bool fallback, const char* record) {
  return optBool(map, key, record).value_or(fallback);
}

QStringList requireTextList(const Json& value, const char* key, const char* record) {
  if (!value.is_array()) fail(record, key, "must be a list of texts");
  QStringList out;
  out.reserve(static_cast<qsizetype>(value.size()));
  for (const Json& e : value) {
    if (!e.is_string()) fail(record, key, "must be a list of texts");
    out.push_back(jsonString(e));
  }
  return out;
}

QString textForm(const Json& v) { return valueText(v); }

Json textOrNull(const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(nullptr); }
Json intOrNull(const std::optional<qint64>& v) { return v ? Json(static_cast<std::int64_t>(*v)) : Json(nullptr); }
Json boolOrNull(const std::optional<bool>& v) { return v ? Json(*v) : Json(nullptr); }
Json ptrOrNull(const JsonPtr& v) { return v ? *v : Json(nullptr); }

Json textList(const QStringList& list) {
  Json out = Json::array();
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

void put(Json& object, const char* key, Json&& value) {
  object.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
}

JsonPtr objectOrNone(const Json* v) {
  if (!v || !v->is_object()) return nullptr;
  return makeJsonPtr(*v);
}

}  // namespace recjson
}  // namespace brelo::kx7
