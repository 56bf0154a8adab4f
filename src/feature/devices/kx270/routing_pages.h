#pragma once
// What the KX-270 operation, inputs and outputs tabs do, without widgets.
// The tabs keep no routing state: they read the driver's ports and lists,
// change them through its routing operations and raise its refresh counter.
#include <map>
#include <optional>

#include <QList>
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx270 {

class Device;

struct ChoiceItem {
  QString label;
  int value = 0;
};

// Routes the outputs (output -> input) without awaiting the writes.
void route(Device& device, std::map<int, int> routes);

// The header dropdown's inputs. In a window no wider than high a port shows
// its description, or "P" and its global number, without the switch prefix.
QList<ChoiceItem> selectAllItems(const Device& device, bool wideWindow);
// Every output (linked or not, hidden or not) to `input`.
void routeAllOutputs(Device& device, int input);

// The inputs tab's button text: the outputs routed to the input, or "---".
QString routedOutputsText(const Device& device, int input);

struct OutputButton {
  int port = 0;
  QString label;
  bool routed = false;
};
// The "Outputs" dialog of an input: every output, hidden ones too, by index.
QList<OutputButton> outputButtons(const Device& device, int input);
// A tap in that dialog: an output fed by the input is disconnected, any other routed there.
void toggleOutputForInput(Device& device, int output, int input);

// The outputs tab's dropdown: the output to the chosen input.
void chooseInputForOutput(Device& device, int output, int input);
// The input the output shows, none when it has none.
std::optional<int> currentInputOf(const Device& device, int output);

// Operation tab.
bool isSelectedOutput(const Device& device, int output);
void tapOutputChip(Device& device, int output);
// Routes the selected outputs to the input and clears the selection (nothing without one).
bool tapInputChip(Device& device, int input);
// Selects every output (hidden ones too), or clears a full selection.
void selectAllOutputs(Device& device);
// The selected outputs disconnected (a write is queued for each, routed or not).
void unlinkSelected(Device& device);

}  // namespace brelo::kx270
