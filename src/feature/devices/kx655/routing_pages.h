#pragma once
// The logic of the KX-655 inputs and outputs tabs: the rows they list, the
// items of their drop-downs, and the route changes they make in the local
// model before the routing write starts (which they do not wait for). Every
// change from a user who is no administrator is written as preset 1.
#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx655 {

class Device;

inline constexpr const char* kSelectInput = "Select Input";
inline constexpr const char* kSelectOutput = "Select Output";
inline constexpr const char* kSelectOutputs = "Select Outputs";
inline constexpr const char* kSelectOk = "OK";
inline constexpr const char* kNoConnections = "---";
inline constexpr const char* kStreamUrlError = "KX655: Error getting input stream URL: ";

struct ChoiceItem {
  QString value;
  QString label;
  bool operator==(const ChoiceItem&) const = default;
};

// --- inputs tab ---

struct InputRow {
  int key = 0;  // global index in the port table
  QString title;
  QString subtitle;  // the fed outputs joined with ", ", or "---"
  std::optional<QString> streamUrl;  // set and not empty
};
QList<InputRow> inputRows(const Device& device);
// The stream URL stored for input number `inPort`, or none.
std::optional<QString> inputStreamUrl(const Device& device, int inPort);
// The header menu: value "<switchId>_<inPort>" per shown input.
QList<ChoiceItem> inputRouteAllItems(const Device& device);
// Routes every output of every switch (hidden ones too) to the input number
// after "_" in `value`, and writes the routing.
void routeAllToInput(const std::shared_ptr<Device>& device, const QString& value);

// The "Select Outputs" dialog of one input.
struct OutputButton {
  int key = 0;
  QString label;
  bool routed = false;
};
QList<OutputButton> selectOutputsButtons(const Device& device, const Json& input);
// Routes the output to the input, or takes the route away when it has it.
void toggleOutputForInput(const std::shared_ptr<Device>& device, const Json& input, const Json& output);
// Landscape shows the preset row only for one switch; portrait always.
bool inputsShowModesRow(const Device& device, double aspectRatio);

// --- outputs tab ---

// One item per shown input, value "<inPort>_<switchId>"; a repeated value is skipped.
QList<ChoiceItem> outputSourceItems(const Device& device);
// The value of the first shown input carrying the output's input number.
std::optional<QString> outputCurrentSource(const Device& device, const Json& output);
// Sets the output's source from a row value and writes the routing.
void chooseOutputSource(const std::shared_ptr<Device>& device, const Json& output, const QString& value);
// The route-to-all drop-down: value the input number alone.
QList<ChoiceItem> outputRouteAllItems(const Device& device);
void routeAllOutputs(const std::shared_ptr<Device>& device, int inPort);
bool outputsShowModesRow(const Device& device);

}  // namespace brelo::kx655
