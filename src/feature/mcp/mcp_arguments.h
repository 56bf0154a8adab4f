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

// The one reading of an integer argument of any tool: none when absent or
// null; a JSON integer, or a whole number written with a fraction of zero
// (9090.0 is 9090), from `min` to `max` is that number. Anything else (another
// fraction, a text, a boolean, a list, a number outside the range) raises
// McpToolException with one of the two refusals above, the same for every
// tool, so a dry run refuses what its live call refuses.
std::optional<qint64> mcpIntegerArg(const Json& args, const char* key, const QString& tool, qint64 min, qint64 max);
// A port argument: an integer from 1 to 65535, read as above.
std::optional<int> mcpPortArg(const Json& args, const char* key, const QString& tool);
// An argument kept within bounds rather than refused beyond them (a time-out
// in milliseconds: a longer one would hold the call, a shorter one hears
// nothing; a page size): read as an integer as above, then clamped to `min`
// to `max`.
std::optional<int> mcpClampedIntegerArg(const Json& args, const char* key, const QString& tool, int min, int max);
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
// purpose (a page size given as text falls back to its default).
QStringList mcpHandlerCheckedArguments(const QString& tool);

}  // namespace brelo
