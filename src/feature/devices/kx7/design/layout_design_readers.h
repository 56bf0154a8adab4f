#pragma once
// The small readers every rule of the design review shares. They take any
// JSON value: a wrong kind reads as missing, except where a review needs a
// text or a number (ids, types, canvas sizes): there it ends the review.
#include <initializer_list>
#include <optional>
#include <stdexcept>

#include <QHash>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/design/design_targets.h"

namespace brelo::kx7::design_review {

// A page, variable or component "id", a component "type", a dropdown
// "variableId" that is not a text, or a canvas size that is not a number.
class DesignReviewTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value under `key` when `map` is an object holding it (a null value
// included); nullptr otherwise.
const Json* member(const Json& map, const char* key);
// The value's text form (valueText); none for a missing value or null.
std::optional<QString> textOf(const Json* value);
// A text that must be one: none for a missing value or null, the text for a
// JSON text; DesignReviewTypeError naming `key` for any other kind.
std::optional<QString> requiredText(const Json* value, const char* key);
// True for a JSON text that is not empty.
bool isNonEmptyText(const Json* value);
// A list, or nullptr for anything else.
const Json* listOf(const Json* value);

// A number, or a text that reads as one once trimmed: decimal or "0x"
// hexadecimal integers with a sign, reals with exponents, "NaN" and
// "Infinity". None for other kinds and other texts.
std::optional<double> geomNum(const Json* value);
// geomNum of a position or size, none also when it is not finite: such a
// component has no usable geometry and is skipped like one without it.
std::optional<double> geomValue(const Json& component, const char* key);
// A canvas size: none when missing or null, a JSON number as it is;
// DesignReviewTypeError for any other kind (a numeric text included).
std::optional<double> canvasNumber(const Json* value);

// The first map of the button-group list whose "componentIds" list holds
// the id as a text; nullptr for none or without an id.
const Json* groupForComponent(const Json& buttonGroups, const std::optional<QString>& componentId);
// Variable id to the variable's map; a later id replaces an earlier one.
QHash<QString, const Json*> indexVariables(const Json& layout);
// The catalogue target named by metadata "designTarget" (an id text, or a
// map with an "id" text).
const DesignTarget* metadataTarget(const Json& layout);
// The metadata target, else the one nearest to the layout's canvas size.
const DesignTarget* inferDesignTarget(const Json& layout);

// The entries of a list as texts (null reads "null"); empty for a non-list.
QStringList textsOf(const Json* list);
// The same with empty texts dropped.
QStringList labelsOf(const Json* list);
// Code points of the trimmed text: short labels (2 or fewer) are not judged.
qsizetype trimmedCodePoints(const QString& text);
bool isBlank(const QString& text);
// The first of the greatest length (UTF-16 units); empty for none.
QString longestOf(const QStringList& texts);
// The first `max` UTF-16 units and "…" when longer.
QString preview(const QString& text, qsizetype max);

// A dropdown's options: its group's "optionsList" when the group is a
// dropdown group with one, else its own "options".
QStringList optionsOf(const Json& component, const Json* group);
// Its "displayLabels", else the group's "optionsDisplayLabels"; none when
// neither is a non-empty list.
std::optional<QStringList> displayLabelsOf(const Json& component, const Json* group);

// Fills %1..%9 in one pass (a filled-in text is never scanned again).
QString fill(const char* tmpl, std::initializer_list<QString> args);
// Rounded to a whole number, fixed-point: "12", "-3".
QString whole(double value);
// Rounded to the given number of decimals; non-finite values unchanged.
double roundTo(double value, int decimals);
// {"component_id": id, "patch": patch}.
Json patchExample(const QString& componentId, Json patch);

}  // namespace brelo::kx7::design_review
