#pragma once
// Tool arguments where they meet the tool's declared input schema: one type
// check for every tool, and the one reading of a device id.
#include <optional>

#include <QString>
#include <QtGlobal>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo {

inline constexpr const char* kMcpDeviceIdArgument = "device_id";

// A device id argument as text: a non-empty text as it is, or a JSON integer
// (a whole number written as 3.0 included) as its decimal text (clients
// coerce "0" to 0); none for anything else.
std::optional<QString> mcpDeviceIdText(const Json& value);
// args "device_id" read so; the empty text when absent or unreadable.
QString mcpDeviceIdArg(const Json& args);

// An integer argument's value: a JSON integer, or a number written with a
// fraction of zero (9090.0 is 9090); none for any other fraction or type.
std::optional<qint64> mcpWholeNumber(const Json& value);

// "<tool>: \"<key>\" must be an integer (got: <kind>)": the refusal of a
// value that is no integer, for handlers that read an integer themselves.
QString mcpIntegerRefusal(const QString& tool, const QString& key, const Json& value);
// "<tool>: \"<key>\" is out of range (got: <value>)".
QString mcpIntegerRangeRefusal(const QString& tool, const QString& key, const Json& value);

// How a tool reads an integer argument that is not a plain integer. The
// default is strict: any other fraction, a text, a boolean, a list or an
// object is refused. A tool whose clients send such values on purpose names
// its own rule; a value out of range is refused (or clamped) all the same.
struct McpIntegerRule {
  enum class Fraction {
    Refused,       // "must be an integer"
    CutToInteger,  // 2.9 is 2, -0.5 is 0
    NotGiven,      // as if absent
  };
  enum class Text {
    Refused,   // "must be an integer"
    NotGiven,  // a text, a boolean, a list or an object counts as absent
    ItsNumber, // a text holding a number is that number, read by this rule;
               // any other text counts as absent
  };
  Fraction fraction = Fraction::Refused;
  Text text = Text::Refused;
};
// Every argument a client sends as a number, read strictly.
inline constexpr McpIntegerRule kMcpStrictInteger{};
// A value that is no integer counts as absent (its default then applies).
inline constexpr McpIntegerRule kMcpIntegerElseDefault{McpIntegerRule::Fraction::NotGiven,
                                                      McpIntegerRule::Text::NotGiven};

// The one reading of an integer argument of any tool: none when absent or
// null; a JSON integer, or a whole number written with a fraction of zero
// (9090.0 is 9090), from `min` to `max` is that number. Anything else is read
// by `rule`; what it refuses (and any number outside the range) raises
// McpToolException with one of the two refusals above, the same for every
// tool, so a dry run refuses what its live call refuses. `code`, when given,
// goes with the refusal.
std::optional<qint64> mcpIntegerArg(const Json& args, const char* key, const QString& tool, qint64 min, qint64 max,
                                    McpIntegerRule rule = kMcpStrictInteger,
                                    const std::optional<QString>& code = std::nullopt);
// A port argument: an integer from 1 to 65535, read as above.
std::optional<int> mcpPortArg(const Json& args, const char* key, const QString& tool,
                              McpIntegerRule rule = kMcpStrictInteger);
// An argument kept within bounds rather than refused beyond them (a time-out
// in milliseconds: a longer one would hold the call, a shorter one hears
// nothing; a page size): read as an integer as above, then clamped to `min`
// to `max`.
std::optional<int> mcpClampedIntegerArg(const Json& args, const char* key, const QString& tool, int min, int max,
                                        McpIntegerRule rule = kMcpStrictInteger);

// "<tool>: \"<key>\" must be a number (got: <kind>)".
QString mcpNumberRefusal(const QString& tool, const QString& key, const Json& value);
// The one reading of a real-valued argument (a canvas side, a scale, a
// position, a gap): none when absent or null; a JSON number from `min` to
// `max` is that number; a text, a boolean, a list or an object is refused
// with the refusal above, a number outside the range with the range refusal.
std::optional<double> mcpRealArg(const Json& args, const char* key, const QString& tool, double min, double max,
                                 const std::optional<QString>& code = std::nullopt);
// The same for a value already taken out of its holder; `key` names it.
double mcpRealValue(const Json& value, const QString& key, const QString& tool, double min, double max,
                    const std::optional<QString>& code = std::nullopt);
// The smallest positive real: the lower bound of a value that must be above 0.
inline constexpr double kMcpAboveZero = 2.2250738585072014e-308;

// "<tool>: \"<key>\" must be a boolean (got: <kind>)".
QString mcpBooleanRefusal(const QString& tool, const QString& key, const Json& value);
// A switch whose wrong reading would change something (a preview read as
// "save"): none when absent or null, a JSON boolean as it is; anything else
// ("true", 1, {}) is refused with the refusal above, so nothing is done on a
// guess.
std::optional<bool> mcpBooleanArg(const Json& args, const char* key, const QString& tool,
                                  const std::optional<QString>& code = std::nullopt);

// "<tool>: \"<key>\" must be a string (got: <kind>)".
QString mcpTextRefusal(const QString& tool, const QString& key, const Json& value);
// A text argument: none when absent or null, a JSON text as it is; any other
// value is refused with the refusal above (and `code`), never read as a text.
std::optional<QString> mcpTextArg(const Json& args, const char* key, const QString& tool,
                                  const std::optional<QString>& code = std::nullopt);

// A device id argument that names a device or is refused: a text as it is
// (the empty text too, when `emptyAllowed`), or an integer as its decimal
// text; none when absent or null. Anything else is refused with
// "<tool>: \"<key>\" must be a string or integer (got: <kind>)", a whole
// number beyond 64 bits as out of range.
std::optional<QString> mcpDeviceIdArgChecked(const Json& args, const QString& tool, bool emptyAllowed = false);
// The time-out bounds of the network scans: 100 ms to 10 s.
inline constexpr int kMcpMinTimeoutMs = 100;
inline constexpr int kMcpMaxTimeoutMs = 10000;

// The refusal for arguments whose declared properties (required ones
// included) hold a value of another JSON type than the schema declares, or
// none. A number with a fraction is no integer. Left to the tool: absent and
// null values (tools read them as absent and refuse missing required ones
// with their own messages), booleans (switches count only when exactly true,
// anything else is off), the properties named in `handlerChecked` (their tool
// reads other types on purpose, or refuses them with its own message and
// code) and the device id, which its one reader checks.
std::optional<QString> mcpArgumentTypeRefusal(const QString& tool, const Json& schema, const Json& arguments,
                                              const QStringList& handlerChecked);

// Whether the server checks a tool's argument types at all: the control
// panel's layout tools read each argument themselves and refuse with their
// own messages, so the server leaves them alone.
bool mcpServerChecksArgumentTypes(const QString& domain);

// The arguments of a server-checked tool that its handler reads leniently on
// purpose, through the one reader with its own rule (a page size given as
// text falls back to its default, a scan's time-out that is no integer is
// left out, a port sent to sync_send as text is read by its number).
QStringList mcpHandlerCheckedArguments(const QString& tool);

}  // namespace brelo
