#pragma once
// The first gate before a kx7 tool writes a component or a command: one
// precise message for the first problem of the object's shape, so a client
// never leaves a layout the application cannot read. The validators return
// the message (or none) and never throw; the calling tool fails with it.
#include <optional>

#include <QSet>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo::mcp {

// The component types a layout reads, in the order the message lists them.
inline constexpr const char* kComponentTypes[] = {
    "button", "dropdown", "dropdownWithLabel", "radioGroup", "toggleButton", "toggleGroup", "text", "image",
    "rtsp", "slider", "pageJumpButton", "pageJumpDropdown", "popupMenu", "devicePanelButton", "placeholder"};
inline constexpr const char* kCommandProtocols[] = {"tcp", "http", "udp", "remote"};

std::optional<QString> _validateComponentJson(const Json& component);
std::optional<QString> _validateCommandJson(const Json& command);
// "icmp" in any case becomes "remote"; nothing else changes.
void _normalizeCommandProtocol(Json& command);
// An integer port or none; raises McpToolException, its message led by the
// calling tool's name, for a value that is not a port number. No range check.
std::optional<qint64> _coercePort(const Json& value, const QString& label);
// A list's items in text form (null as "null"); anything else gives none.
QStringList _parseStringListLoose(const Json& value);
// The non-empty text ids of the object items of the list under the key.
QSet<QString> _stringFieldSet(const Json& object, const QString& key);

}  // namespace brelo::mcp
