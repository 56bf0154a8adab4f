#pragma once
// The shared vocabulary of the kx7 layout tools over a layout map (the layout
// document as JSON): finders that return the live entry so edits through it
// change the layout, new entry ids, the argument readers with their fixed
// messages, and a few layout values. Stateless except the id counter.
#include <initializer_list>
#include <limits>
#include <optional>

#include <QSet>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo::mcp {

// --- finders: the entry or nullptr ---
// Layout "pages" / page "components" / layout "commands" / layout "macros":
// the first object entry whose text "id" equals the id.
Json* _findPage(Json& layout, const QString& pageId);
const Json* _findPage(const Json& layout, const QString& pageId);
Json* _findComponent(Json& page, const QString& componentId);
Json* _findCommand(Json& layout, const QString& commandId);
Json* _findMacro(Json& layout, const QString& macroId);
Json* _findVariableById(Json& layout, const QString& variableId);
Json* _findGroupById(Json& layout, const QString& groupId);
// The first button group whose "componentIds" list holds the id.
Json* _findGroupContainingComponent(Json& layout, const QString& componentId);

struct ComponentOnPage {
  Json* component = nullptr;
  QString pageId;
};
// The first page, in page order, that holds the component. A page id that is
// not text raises std::runtime_error (a broken layout, not a client mistake).
std::optional<ComponentOnPage> _findComponentAcrossPages(Json& layout, const QString& componentId);

// --- ids and layout values ---
// prefix + "-" + 8 hex digits of the clock in microseconds (low 32 bits) +
// 4 hex digits of a process-wide counter, so ids of one microsecond differ.
QString _genId(const QString& prefix);
// The id counter's last value (0..65534), for tests of its wrap.
int _genIdCounter();

inline constexpr double kDefaultCanvasWidth = 1920;
inline constexpr double kDefaultCanvasHeight = 1080;
double _pageCanvasWidth(const Json& page, const Json& layout);
double _pageCanvasHeight(const Json& page, const Json& layout);

// "payloadString", else "httpAdvancedRequest", else the hex "payload" as
// text, else the empty text.
QString _commandTemplateFromJson(const Json& command);
// Hex digit pairs (blanks, commas and 0x prefixes ignored) as a text of
// those character codes; none for anything else.
std::optional<QString> _hexPayloadToString(const Json& payload);
// `values` maps names to integers; true when `other` holds exactly the same
// names with equal integers (1.0 is not 1).
bool _mapsEqual(const Json& values, const Json& other);

struct LayoutReferences {
  QSet<QString> commands;
  QSet<QString> macros;
  QSet<QString> variables;
};
// Every command, macro and variable id that components, macro steps (loop
// bodies included) and button groups refer to.
LayoutReferences _layoutReferences(const Json& layout);

// Replies longer than this are matched on their start only, so a client
// pattern never runs over an unbounded text.
inline constexpr qsizetype kExpectedPatternSubjectLimit = 65536;
// Passes when the pattern is absent or empty, or matches the reply or else
// the payload echo; raises "invalid_expected_pattern" or
// "expected_pattern_mismatch" otherwise.
void _assertExpectedPattern(const std::optional<QString>& pattern, const QString& payloadEcho,
                            const std::optional<QString>& responseBody);

// --- argument readers (args: the tool's argument map) ---
// The argument's value, or nullptr when it is absent (or args is no map).
const Json* _argValue(const Json& args, const char* key);
// True only for the JSON boolean true: switches count only when exactly set.
bool _argIsTrue(const Json& args, const char* key);
// A switch whose misreading would write (a preview): absent or null is false,
// a boolean as it is; anything else is refused, code "bad_args":
// "<tool>: \"<key>\" must be a boolean (got: <kind>)".
bool _argFlag(const Json& args, const char* key, const QString& tool);
// A text argument: none when absent or null; anything but a text is refused,
// code "bad_args": "<tool>: \"<key>\" must be a string (got: <kind>)".
std::optional<QString> _optionalTextArg(const Json& args, const char* key, const QString& tool);
// "Missing or invalid required parameter: <key>" unless a non-empty text (a
// device id also as an integer).
QString _requireString(const Json& args, const QString& key);
// The "patch" argument, refused unless it is a non-empty object.
Json _requirePatch(const Json& args, const QString& tool);
// A required integer from 1 to `max`: an integer, or a number without
// fraction (3.0 is 3); anything else, absent and null included, is refused
// with "<key> must be a positive integer (got: <value>)"; a number above
// `max` with "<tool>: \"<key>\" is out of range (got: <value>)".
qint64 _requirePositiveInt(const Json& args, const QString& key, const QString& tool,
                           qint64 max = std::numeric_limits<qint64>::max());
// A number from `min` to `max`, or the default when absent or null; anything
// but a number is refused with "<key> must be a number (got: <kind>)", a
// number beyond the bounds with "<tool>: \"<key>\" is out of range (got:
// <value>)" (with `code`).
double _optionalDouble(const Json& args, const QString& key, double defaultValue, const QString& tool, double min,
                       double max, const std::optional<QString>& code = std::nullopt);
// The first of the keys given (not null), read so; none when none is.
std::optional<double> _optionalDoubleKeys(const Json& args, const QStringList& keys, const QString& tool, double min,
                                          double max, const std::optional<QString>& code = std::nullopt);
std::optional<QString> _optionalOptionArg(const Json& value, const QString& key, const QString& tool);
// An option index, none when the key is absent: an integer, a number without
// fraction, or a text that trimmed is an integer (" 2 " is 2); its range is
// the option list's. Refused: "<tool>: \"<key>\" must be a whole number
// (got: 1.5)" for a fraction, "<tool>: \"<key>\" must be an integer (got:
// <value>)" for anything else, null included.
std::optional<qint64> _parseOptionIndexArg(const Json& args, const char* key, const QString& tool);

// --- value texts shared by the tool messages ---
// Texts as they are, null "null", integers in decimal, reals in the shortest
// form with a fraction ("80.0"), lists "[a, b]" and objects "{k: v}"; values
// nested deeper than kValueTextDepth print as "…".
inline constexpr int kValueTextDepth = 32;
QString _valueText(const Json& value);
// "null", "boolean", "integer", "number" (a real), "string", "array", "object".
QString _kindName(const Json& value);
// Trimmed, optional sign, then decimal digits or 0x and hex digits; none when
// it is not one or does not fit 64 bits.
std::optional<qint64> _parseIntegerText(const QString& text);
// True when lists and objects nest deeper than `limit` levels (the value
// itself is level 1). Walks without recursion.
bool _jsonNestedDeeperThan(const Json& value, int limit);
// A real dropped toward zero, held to the 64-bit range.
qint64 _truncateReal(double value);

}  // namespace brelo::mcp
