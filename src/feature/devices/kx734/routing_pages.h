#pragma once
// What the operation, inputs and outputs tabs do, without widgets. The tabs
// keep no routing state: they read the driver's ports and lists, change them
// through its routing operations and raise its refresh counter.
#include <optional>

#include <QList>
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx734 {

class Device;

struct ChoiceItem {
  QString label;
  int value = 0;
};

// The header dropdown's inputs. In a window no wider than high a port shows
// its description, or "P" and its global number, without the switch prefix.
QList<ChoiceItem> selectAllItems(const Device& device, bool wideWindow);
// Every output of every switch (linked or not) to `input`.
void routeAllOutputs(Device& device, int input);

// The entries of `list` whose link is up, in list order.
Json linkedEntries(const Device& device, const Json& list);
// The inputs tab's button text: the outputs routed to the input, or "---".
QString routedOutputsText(const Device& device, int input);

struct OutputButton {
  int port = 0;
  QString label;
  bool routed = false;
};
// The "Outputs" dialog of an input: every output, linked or not, by index.
QList<OutputButton> outputButtons(const Device& device, int input);
// A tap in that dialog: a routed output is unrouted, any other routed there.
void toggleOutputForInput(Device& device, int output, int input);

// The outputs tab's dropdown: the output's input, even when it is unchanged.
void chooseInputForOutput(Device& device, int output, int input);
// The index the output shows, none when it is unrouted.
std::optional<int> currentInputOf(const Device& device, int output);

// Operation tab.
bool isSelectedOutput(const Device& device, int output);
// An output chip toggles its selection.
void tapOutputChip(Device& device, int output);
// An input chip routes the selected outputs to it (nothing without a selection).
bool tapInputChip(Device& device, int input);
// Selects every output (hidden ones too), or clears a full selection.
void selectAllOutputs(Device& device);
// The selected outputs back on VLAN 1, in selection order.
void unlinkSelected(Device& device);

}  // namespace brelo::kx734
