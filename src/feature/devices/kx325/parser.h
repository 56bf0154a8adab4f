#pragma once
// The switch pages to state: page variables, the PoE summary, the two-half
// port masks, and the port flags and routing derived from the captures.
// Pure functions on the settings document and the port map.
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo::kx325 {

// The variables declared in the first script block the pattern finds.
Json parseData(const QString& page, const QString& pagePattern);
// The capture of a PoE summary as the pages use it; an empty capture is left alone.
void normalizePoeSummary(Json& capture);
// Port numbers (1-64) of a two-half mask, ascending; empty when a half is no number.
QList<int> expandMsk(const QString& low, const QString& high);
// {"mskLo", "mskHi"}: each half as eight lower-case hexadecimal digits.
Json createMask(const QList<int>& ports);
// PoE flags of every port record, then (routing on) each input's outputs and
// each receiver's input from the VLAN captures; `ports` is changed in place,
// and the router entries' own routing lists in `settings` are emptied.
Json& derivePorts(Json& settings, Json& ports);
// The key of the first port record on that switch and port (of that type
// when one is given), or none.
std::optional<std::string> findPortKey(const Json& ports, const QString& switchId, int portNumber,
                                       const char* type = nullptr);
// For every entry, the key of its port record of `type`, or "" (placeholder).
QStringList portKeysFor(const Json& entries, const Json& ports, const char* type);
// Names of the ports routed to/from a record, sorted.
QStringList parseConnectedPorts(const Json& record, const Json& ports);

}  // namespace brelo::kx325
