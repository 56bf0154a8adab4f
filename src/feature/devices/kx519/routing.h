#pragma once
// KX-519/KX-765 switch: the routing actions of the operation, inputs and
// outputs pages, on the driver's cache. Each edits ports(), brings the
// cached bit fields in line with it and sends the whole routing of the mode
// through Device::sendRouting. A plain user routes in mode 1 only.
#include <memory>

#include <QList>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/device_driver.h"
#include "common/json_fwd.h"

namespace brelo::kx519 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

// The mode a change is sent for: the active one for an administrator;
// mode 1 for a user, which also becomes the cached active mode.
int routingModeFor(Device& device);

// --- operation page ---
// Picks or un-picks an output; nothing is sent.
void toggleOutputSelection(Device& device, int output);
// Picks every output (hidden ones too), or none when all were picked.
void selectAllOutputs(Device& device);
// Routes the picked outputs to `input`. False when nothing was picked or
// the switch did not take it.
QCoro::Task<bool> routeSelectedOutputs(DevicePtr device, int input, QPointer<PageContext> context = {});
// Disconnects the picked outputs, bit fields included, so the next rebuild
// of the port map does not bring the routes back.
QCoro::Task<bool> disconnectSelectedOutputs(DevicePtr device, QPointer<PageContext> context = {});

// --- inputs and outputs pages ---
// Every output to one input ("Select Input").
QCoro::Task<bool> routeAllOutputs(DevicePtr device, int input);
// In the Select Outputs dialog of `input`: connects `output`, or
// disconnects it when `input` already feeds it.
QCoro::Task<bool> toggleOutputOfInput(DevicePtr device, int input, int output);
// The choice of input in an output's row.
QCoro::Task<bool> setOutputInput(DevicePtr device, int output, int input);

// --- what the pages show ---
// A row's name: the description, else "(P<n>)", n counted from 1.
QString rowLabel(const Json& entry, int index);
// A list entry's name: the description, else "P<n>", n counted from 1.
QString listLabel(const Json& entry, int index);
// The entries of `list` that the page shows: all with "showAll", else those
// whose link is up.
QList<int> visiblePorts(const Device& device, const QList<int>& list);
// "No active ports" shows when no port of `list` has its link up.
bool noActivePorts(const Device& device, const QList<int>& list);
// The chip text of a port: the connected ports' names joined by ", ".
QString routedText(const Device& device, int port);

}  // namespace brelo::kx519
