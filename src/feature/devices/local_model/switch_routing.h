#pragma once
// The routing of a multi-unit switch as the shared operation, inputs and
// outputs tabs see it. The tabs keep no routing state: they read the driver's
// ports and lists through its adapter, change them through its routing
// writes and raise its refresh counter. Each driver gives an adapter.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo {
class DeviceDriver;
}

namespace brelo::multi_switch {

struct ChoiceItem {
  QString label;
  int value = 0;
};

struct OutputButton {
  int port = 0;
  QString label;
  bool routed = false;
};

class SwitchRouting {
 public:
  virtual ~SwitchRouting() = default;

  // Object names of the tabs start with it ("<prefix>OperationPage", ...).
  virtual QString pagePrefix() const = 0;
  virtual std::shared_ptr<DeviceDriver> driver() const = 0;

  // The port model by global index, and every input and output entry.
  virtual Json& ports() const = 0;
  virtual const Json& inputs() const = 0;
  virtual const Json& outputs() const = 0;
  // The entries the port filter lets through (the operation tab's chips).
  virtual Json shownInputs() const = 0;
  virtual Json shownOutputs() const = 0;
  // The rows of the inputs and outputs tabs.
  virtual Json inputRows() const;
  virtual Json outputRows() const;
  virtual bool linkUp(int port) const = 0;
  virtual QList<int>& selectedOutputs() const = 0;
  virtual QString portName(const Json& record) const = 0;
  virtual QStringList connectedPorts(int port) const = 0;

  // Routes (output -> input, in order), the writes queued, not awaited.
  virtual void route(const std::vector<std::pair<int, int>>& routes) = 0;
  // One output back on VLAN 1.
  virtual void unroute(int output) = 0;
  // The operation tab's unlink of these outputs.
  virtual void unlinkOutputs(const QList<int>& outputs) = 0;
  // The port model written back into the driver's settings.
  virtual void parseSettings() = 0;
  // The "Outputs" dialog draws an output the input does not feed as a plain
  // button rather than filled white.
  virtual bool plainUnfedOutputs() const { return false; }

  void redraw() const;
};

// The entries of `list` whose link is up, in list order.
Json linkedEntries(const SwitchRouting& routing, const Json& list);

// The header dropdown's inputs. In a window no wider than high a port shows
// its description, or "P" and its global number, without the switch prefix.
QList<ChoiceItem> selectAllItems(const SwitchRouting& routing, bool wideWindow);
// Every output (linked or not, shown or not) to `input`.
void routeAllOutputs(SwitchRouting& routing, int input);
// The inputs tab's button text: the outputs routed to the input, or "---".
QString routedOutputsText(const SwitchRouting& routing, int input);

// The "Outputs" dialog of an input: every output, linked or not, by index.
QList<OutputButton> outputButtons(const SwitchRouting& routing, int input);
// A tap in that dialog: an output fed by the input is unrouted, any other routed there.
void toggleOutputForInput(SwitchRouting& routing, int output, int input);

// The outputs tab's dropdown: the output to the chosen input, even when it is unchanged.
void chooseInputForOutput(SwitchRouting& routing, int output, int input);
// The input the output shows, none when it has none.
std::optional<int> currentInputOf(const SwitchRouting& routing, int output);

// Operation tab.
bool isSelectedOutput(const SwitchRouting& routing, int output);
// An output chip toggles its selection.
void tapOutputChip(SwitchRouting& routing, int output);
// An input chip routes the selected outputs to it and clears the selection
// (nothing without a selection).
bool tapInputChip(SwitchRouting& routing, int input);
// Selects every output (hidden ones too), or clears a full selection.
void selectAllOutputs(SwitchRouting& routing);
// The selected outputs unlinked, in selection order.
void unlinkSelected(SwitchRouting& routing);

// "show" false in the port's record: the filter hides it.
bool hiddenByFilter(const Json& ports, const Json& entry);
// `list` without the entries the filter hides.
Json shownEntries(const Json& ports, const Json& list);

}  // namespace brelo::multi_switch
