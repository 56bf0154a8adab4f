#pragma once
// Shared field readers of the layout records: one rule per kind of field,
// so that every record treats a missing key and null alike and fails the
// same way on a value of the wrong JSON kind.
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo::kx7 {

JsonPtr makeJsonPtr(const Json& value);
JsonPtr makeJsonPtr(Json&& value);

namespace recjson {

// The value under `key`, or nullptr when the key is missing or holds null.
const Json* field(const Json& map, const char* key);
bool present(const Json& map, const char* key);

// `record` names the record in error messages.
QString requireText(const Json& map, const char* key, const char* record);
std::optional<QString> optText(const Json& map, const char* key, const char* record);
qint64 requireInt(const Json& map, const char* key, const char* record);
std::optional<qint64> optInt(const Json& map, const char* key, const char* record);
std::optional<double> optNumber(const Json& map, const char* key, const char* record);
std::optional<bool> optBool(const Json& map, const char* key, const char* record);
bool boolOr(const Json& map, const char* key, bool fallback, const char* record);
// A list whose every element must be a text.
QStringList requireTextList(const Json& value, const char* key, const char* record);

[[noreturn]] void fail(const char* record, const char* key, const char* expected);

// Refuses, before any reading, a value that nests arrays and objects deeper
// than the record readers take (kJsonMaxRecordDepth): reading, copying and
// writing a record recurse over its values.
void requireRecordDepth(const Json& value, const char* record);

// Integer forms of JSON numbers. asInt64 takes integers only (an unsigned
// value beyond the signed range fails); truncateToInt64 cuts reals toward
// zero, clamped to the signed range.
bool isInt(const Json& v);
qint64 asInt64(const Json& v, const char* record, const char* key);
qint64 truncateToInt64(double v);
qint64 numberToInt64(const Json& v);

// The text form of a JSON value: texts as they are, null as "null", other
// values as compact JSON (reals keep their ".0").
QString textForm(const Json& v);

Json textOrNull(const std::optional<QString>& v);
Json intOrNull(const std::optional<qint64>& v);
Json boolOrNull(const std::optional<bool>& v);
Json ptrOrNull(const JsonPtr& v);
Json textList(const QStringList& list);

// Appends a key the writer knows to be new (writers emit each key once, in
// order), skipping the ordered map's search.
void put(Json& object, const char* key, Json&& value);

// A map read as a map with text keys (JSON object keys are always texts).
JsonPtr objectOrNone(const Json* v);

}  // namespace recjson
}  // namespace brelo::kx7
