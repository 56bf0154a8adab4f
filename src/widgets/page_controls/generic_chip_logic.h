#pragma once
// What the routing chip matrices show and what a tap does, without drawing:
// one view per port of the driver's ports map and the selection rules
// (one input, any number of outputs) on the driver's choice lists.
#include <QList>
#include <QString>
#include <QStringList>

#include "common/device_driver.h"
#include "common/port_map_controls.h"

namespace brelo {

namespace ChipTexts {
inline constexpr const char* kTooltipHead = "Outputs:\n";
inline constexpr const char* kNoOutputs = "No Outputs";
inline constexpr const char* kJoin = ", ";
}  // namespace ChipTexts

struct InputChipView {
  QString key;       // "1".."N"
  QString position;  // the port's "position"
  QString name;
  bool selected = false;
  QString tooltip;
};

struct OutputChipView {
  QString key;
  QString position;
  QString name;
  bool selected = false;
  QString source;  // the routed input's name, or "No Outputs"
};

// The chips of keys "1".."N" in order (N = the group's size).
QList<InputChipView> inputChipViews(const DeviceDriver& device);
QList<OutputChipView> outputChipViews(const DeviceDriver& device);

// A tap on the input chip of `position`: makes it the only selected input,
// or leaves none when it was the selected one. Every tap bumps refresh.
void tapInputChip(DeviceDriver& device, const QString& position);
// A tap on an output chip toggles it in the output selection.
void tapOutputChip(DeviceDriver& device, const QString& position);

// The driver forms of the port-map functions.
QStringList parseConnectedPorts(const Json& port, const DeviceDriver& device);
bool cleanupChips(DeviceDriver& device);

}  // namespace brelo
