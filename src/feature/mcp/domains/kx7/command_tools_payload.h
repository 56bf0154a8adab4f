#pragma once
// How the command tools show a stored command's payload: the readable echo a
// client sees, the wire value when it differs from that echo, the names of
// the {{…}} tokens left in it, and the byte count a send reported.
#include <optional>

#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo::mcp {

// A non-empty "payloadString"; else a text "payload" (the empty text too);
// else the empty text for a missing or null "payload"; else the payload's
// text form (a list of bytes as "[1, 2]").
QString _commandPayloadEcho(const Json& command);
// The "payload" when it says something the echo does not: a list always,
// a text or another value when its text differs from the echo; null
// otherwise.
Json _commandPayloadWire(const Json& command);
// The names between "{{" and "}}" as written (untrimmed), sorted by
// code unit; repeats stay. The lint has its own, trimmed and unique.
QStringList _commandPlaceholderNames(const QString& text);
// The count of the first "<n> bytes sent" in an execution report; none
// without one or when the digits do not fit.
std::optional<qint64> _parseBytesSent(const QString& report);

// A pattern given with a preview, where nothing answered: it must match the
// payload echo itself. Same failures and codes as _assertExpectedPattern.
void _assertPreviewPattern(const std::optional<QString>& pattern, const QString& payloadEcho);

}  // namespace brelo::mcp
