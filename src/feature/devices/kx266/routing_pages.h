#pragma once
// What the fabric's Operation, Inputs and Outputs tabs and its menu do,
// without widgets. A route sets the output's PVID to the input's VLAN in the
// port map and the raw lists, then sends "setPvid" to the output's own
// switch, one output after another. The work holds the driver, never a page.
#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"

namespace brelo::kx266 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

namespace page_texts {
inline constexpr const char* kSelectOutput = "Select Output";
inline constexpr const char* kSelectInput = "Select Input";
inline constexpr const char* kSelectOutputs = "Select Outputs";
inline constexpr const char* kNoActivePorts = "No active ports";
inline constexpr const char* kNone = "None";
inline constexpr const char* kNothingConnected = "---";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kRebootQuestion = "Are you sure you want to reboot?";
inline constexpr const char* kRebootDemo = "Reboot is not available in demo mode";
inline constexpr const char* kRebootingPrefix = "Rebooting ";
inline constexpr const char* kRebootFailed = "Reboot failed";
inline constexpr const char* kRebootPartly = "Reboot failed on one or more switches";
}  // namespace page_texts

// The refresh pause of a route change, in milliseconds.
inline constexpr int kRouteRefreshDelay = 2000;

// "Input3" / "Output12" when the port has no alias.
QString inputLabel(const Json& input);
QString outputLabel(const Json& output);
// The section's shown entries (maps whose "show" is not false), in order.
QList<Json> shownPorts(const Device& device, const char* group);
// "[a, b]" of parseConnectedPorts, "Error" when it raises.
QString connectedText(const Device& device, const Json& port);

// --- Operation tab.
void tapOutputChip(Device& device, int outputIndex);
// Routes every selected output to the input; nothing without a selection.
QCoro::Task<void> tapInputChip(DevicePtr device, int inputIndex);
// Every shown output, or none when all of them are selected already.
void selectAllOutputs(Device& device);
QCoro::Task<void> unlinkSelected(DevicePtr device);

// --- Inputs and Outputs tabs.
// Inputs tab's select-all: every shown output to the input with this index.
QCoro::Task<void> routeAllToInput(DevicePtr device, int inputIndex);
// Outputs tab's select-all: the input under this key of the section.
QCoro::Task<void> routeAllToInputKey(DevicePtr device, int inputKey);
// An output row's choice: an input index, or none for "None".
QCoro::Task<void> chooseInputForOutput(DevicePtr device, int outputKey, std::optional<int> inputIndex);
// The outputs dialog of an input: a tap routes, a tap on a routed output unroutes.
QCoro::Task<void> toggleOutputOfInput(DevicePtr device, int inputKey, int outputKey);
bool outputShowsInput(const Device& device, int inputKey, int outputKey);

// --- Menu.
struct FabricRebootReport {
  bool closePage = false;
  QString message;
};
// Reboots every switch with a usable address, one after another.
QCoro::Task<FabricRebootReport> rebootSwitches(DevicePtr device);

}  // namespace brelo::kx266
