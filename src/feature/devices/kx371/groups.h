#pragma once
// Output groups of the mixer's settings document: their order, their port
// lists and their labels, read the same way by the main page, the group
// page and the group editor.
#include <optional>
#include <vector>

#include <QList>
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx371 {

// An integer id as it is, a decimal text read; none otherwise.
std::optional<int> groupIdOf(const Json& record);
// The values of the "groups" map by ascending id, records without an id first.
std::vector<Json> sortedGroups(const Json& settings);
// Each element's text form read as a decimal integer; others dropped.
QList<int> portList(const Json& record, const char* key);
// The bottom-bar label: the name, else "Group " and the id, else "Group ?".
QString groupLabel(const Json& record);
// The key of a port map entry read as an integer (0 when it does not read).
int portKeyNumber(const std::string& key);

}  // namespace brelo::kx371
