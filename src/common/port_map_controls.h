#pragma once
// The port-map edits behind the shared routing chips and the port filter:
// what one port is connected to, writing a just-sent route into the ports
// map, and the "show" flag drivers give every port. Pure functions on the
// driver's ports map ({"inputs": {...}, "outputs": {...}}), so drivers and
// page controllers use them without a window.
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo {

namespace PortMapKeys {
inline constexpr const char* kInputs = "inputs";
inline constexpr const char* kOutputs = "outputs";
inline constexpr const char* kName = "name";
inline constexpr const char* kPosition = "position";
inline constexpr const char* kOut = "out";
inline constexpr const char* kIn = "in";
inline constexpr const char* kShow = "show";
}  // namespace PortMapKeys

inline constexpr const char* kShowMapNullLog = "addOrUpdateShowProperty: ports map is null.";
inline constexpr const char* kShowUpdatedLog = "addOrUpdateShowProperty: Updated ports with show property.";

// The connection of one port map: an output's routed input key (none when
// its "in" is null), an input's output names in "out" order, else nothing.
QStringList parseConnectedPorts(const Json& port, const Json& ports);

// Writes the route just sent (the first selected input to every selected
// output) into `ports`. False, with one log line, when it cannot (outputs
// selected but no input, a position naming no port); outputs done before the
// failure stay changed. The selection lists are not touched.
bool cleanupChips(Json& ports, const QStringList& choiceInput, const QStringList& choiceOutput);

// Gives every input and output port map without a "show" flag "show": true.
void addOrUpdateShowProperty(Json& ports);

}  // namespace brelo
