#pragma once
// Readers and writers of the JSON values the layout components share. The
// readers raise ComponentTypeError for a value of the wrong kind and
// ComponentFormatError for a text that does not parse; a missing key and a
// null value mean the same thing throughout.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/json_value.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::component_json {

// The value under `key`, or nullptr when it is missing or null.
const Json* present(const Json& map, const char* key);

// Raised for a missing, null or wrongly kinded value of `key`.
[[noreturn]] void failType(const char* key, const char* expected, const Json* value);

QString requiredText(const Json& map, const char* key);
std::optional<QString> optionalText(const Json& map, const char* key);
QString textOr(const Json& map, const char* key, const QString& fallback);
// Numbers of either kind, stored as reals.
double requiredNumber(const Json& map, const char* key);
double numberOr(const Json& map, const char* key, double fallback);
std::optional<double> optionalNumber(const Json& map, const char* key);
// Integers only: 1.0 fails.
std::optional<qint64> optionalInteger(const Json& map, const char* key);
bool boolOr(const Json& map, const char* key, bool fallback);
// A list whose elements are all texts; missing or null gives none, any other
// value or element fails.
std::optional<QStringList> optionalTextList(const Json& map, const char* key);
QStringList requiredTextList(const Json& map, const char* key);

// An integer in the signed 64-bit range (jsonInt64); a larger one is no
// integer and is refused or ignored as the field treats a wrong value.
bool isInteger(const Json& value);
qint64 integerValue(const Json& value);  // of a value isInteger accepts
// Toward zero, NaN as 0, saturating at the 64-bit range.
qint64 truncateToInt64(double value);
// Decimal, or hexadecimal after "0x", with an optional sign; surrounding
// blanks ignored. None when the text does not parse or overflows.
std::optional<qint64> parseIntText(const QString& text);
// An integer kept, a real truncated, anything else parsed from its text form
// by parseIntText; none for null or a text that does not parse. Never raises.
std::optional<qint64> lenientIntegerFromJson(const Json* value);
// Decimal real notation: optional sign, fraction and exponent.
std::optional<double> parseRealText(const QString& text);
// The value's text form: a text as it is, null as "null", others compact.
QString textForm(const Json& value);

// Map (kept), anything else none; returned as a null box for none.
JsonValue safeCastMap(const Json* value);
// An integer (low 32 bits) or a numeric text; a text that does not parse raises.
std::optional<Argb> colorFromJson(const Json* value, const char* key = "color");
// An integer only.
std::optional<Argb> strictColorFromJson(const Json* value, const char* key);
std::optional<double> fontSizeFromJson(const Json* value);

QStringList parseStringList(const Json* value);
QList<std::optional<QString>> parseNullableStringList(const Json* value);
QList<std::optional<qint64>> parseNullableArgbList(const Json* value);
void alignTripleLists(const QStringList& labels, QStringList& values, QList<std::optional<QString>>& commandIds);

ButtonType readButtonType(const Json& map);
ButtonShape readButtonShape(const Json& map);
std::optional<LayoutIcon> readIcon(const Json& map);
std::optional<GroupIndexValues> readGroupIndexValues(const Json& map);
// Lenient: anything but a map gives an empty map. Strict: a non-map fails.
JsonValue readCustomValueMappingsLenient(const Json& map);
JsonValue readCustomValueMappingsStrict(const Json& map);
LabelTypography readTypography(const Json& map);

// Writers.
Json textJson(const std::optional<QString>& value);
Json colorJson(const std::optional<Argb>& value);
Json iconJson(const std::optional<LayoutIcon>& value);
Json groupIndexValuesJson(const std::optional<GroupIndexValues>& value);
Json stringListJson(const QStringList& values);
Json nullableStringListJson(const QList<std::optional<QString>>& values);
Json nullableIntListJson(const QList<std::optional<qint64>>& values);
Json realJson(double value);
// Adds the set typography keys to `map`, in their fixed order.
void putTypographyJson(Json& map, const std::optional<double>& fontSize, bool bold, bool italic, bool underline,
                       bool labelOutline = false, const std::optional<Argb>& labelOutlineColor = std::nullopt,
                       const std::optional<Argb>& textColor = std::nullopt);
void putTypographyJson(Json& map, const LabelTypography& typography);

}  // namespace brelo::component_json
