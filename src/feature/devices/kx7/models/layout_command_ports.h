#pragma once
// Which ports a layout may aim a command at. A port is sent as 16 bits, so a
// stored 70536 would reach port 5000 and -1 port 65535: every port that enters
// from outside (the MCP tools, a received layout, a kit) is refused outside
// 1..65535, and the executor sends to none outside it.
//
// One reading serves every place a command or group port enters: a JSON
// integer, or a number written with a fraction of zero (80.0 is 80); any
// other fraction, a text, a boolean, a list or an object is no port. A port
// that a reader took leniently would be stored as sent and then read by the
// layout reader as another port, or make it drop the command or group.
#include <optional>

#include <QString>
#include <QtGlobal>

#include "common/json_fwd.h"

namespace brelo::kx7 {

inline constexpr qint64 kMinCommandPort = 1;
inline constexpr qint64 kMaxCommandPort = 65535;

inline bool commandPortInRange(qint64 port) { return port >= kMinCommandPort && port <= kMaxCommandPort; }

// The number a present, non-null "port" value holds: a JSON integer, or a
// real that is a whole number within the signed 64-bit range; none for
// anything else. The range is not checked here.
std::optional<qint64> portNumber(const Json& value);

// "<owner>: \"port\" is out of range (got: <value>)", the port reader's
// refusal of the MCP tools, with the command or group as the owner.
QString commandPortRangeRefusal(const QString& owner, const Json& value);

// The one port reader's refusal of a "port" value, or none when it reads as a
// port: absent (null), or a number (above) from 1 to 65535. Otherwise
// "<owner>: \"port\" must be a whole number (got: 80.5)", "... must be an
// integer (got: \"80\")" for a value that is no number, or the range refusal
// above (70536.0 and 1e308 included).
std::optional<QString> commandPortRefusal(const QString& owner, const Json& value);

// The first refused port of a decoded layout: the "port" of each entry of
// "commands" (owner `command "<id>"`) and of "buttonGroups" (owner
// `buttonGroup "<id>"`, the transport override of the group's commands).
// With `stored`, an entry whose port is the one the same entry (same list,
// same id) holds there already is passed over: a write is refused only for
// a port it brings, so a stored layout can be mended one entry at a time.
std::optional<QString> layoutPortRefusal(const Json& layout, const Json* stored = nullptr);

// The same for a layout text as a record holds it. Text that is empty, not
// JSON or not an object gives none: whether it can be read at all is the
// layout reader's matter.
std::optional<QString> layoutTextPortRefusal(const QString& text);

}  // namespace brelo::kx7
