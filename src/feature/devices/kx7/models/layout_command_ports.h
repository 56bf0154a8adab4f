#pragma once
// Which ports a layout may aim a command at. A port is sent as 16 bits, so a
// stored 70536 would reach port 5000 and -1 port 65535: every port that enters
// from outside (the MCP tools, a received layout, a kit) is refused outside
// 1..65535, and the executor sends to none outside it.
#include <optional>

#include <QString>
#include <QtGlobal>

#include "common/json_fwd.h"

namespace brelo::kx7 {

inline constexpr qint64 kMinCommandPort = 1;
inline constexpr qint64 kMaxCommandPort = 65535;

inline bool commandPortInRange(qint64 port) { return port >= kMinCommandPort && port <= kMaxCommandPort; }

// "<owner>: \"port\" is out of range (got: <value>)", the port reader's
// refusal of the MCP tools, with the command or group as the owner.
QString commandPortRangeRefusal(const QString& owner, const Json& value);

// The refusal for a "port" value that the layout reader takes as an integer
// and that lies outside 1..65535; none for an absent or null port, one in
// range, and values of other kinds (the reader refuses those itself).
std::optional<QString> commandPortRefusal(const QString& owner, const Json& value);

// The first out-of-range port of a decoded layout: the "port" of each entry
// of "commands" (owner `command "<id>"`) and of "buttonGroups" (owner
// `buttonGroup "<id>"`, the transport override of the group's commands).
std::optional<QString> layoutPortRefusal(const Json& layout);

// The same for a layout text as a record holds it. Text that is empty, not
// JSON or not an object gives none: whether it can be read at all is the
// layout reader's matter.
std::optional<QString> layoutTextPortRefusal(const QString& text);

}  // namespace brelo::kx7
