#pragma once
// What the button-group tools share: the group lookup with its messages,
// the option copy onto dropdown members, and reading one texts entry of a
// family data file.
#include <QString>

#include "common/json_fwd.h"

namespace brelo::mcp {

// The first object group with that id; "No groups found on device <id>"
// when the layout has no group list, "Group "<g>" not found on device <id>"
// when none matches. The reference stays valid until the layout changes.
Json& _requireGroupForTool(Json& layout, const QString& groupId, const QString& deviceId);

// Copies a dropdown group's "optionsList" (and "optionsDisplayLabels", or
// their absence) onto its dropdown-type members as texts.
void _syncDropdownOptionsOntoGroupMembers(Json& layout, const Json& group);

// Bakes every member of the group that names a component on some page.
void _rebakeGroupForTool(Json& layout, const Json& group);

// The text under "texts" of a family data file.
QString _groupFamilyText(const QString& asset, const char* key);

}  // namespace brelo::mcp
