#include "feature/devices/kx270/routing_pages.h"

#include <map>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx270/device.h"

namespace brelo::kx270 {

Json getFilteredInputs(const Device& device) { return multi_switch::shownEntries(device.ports(), device.inputPorts); }
Json getFilteredOutputs(const Device& device) { return multi_switch::shownEntries(device.ports(), device.outputPorts); }

Json Routing::shownInputs() const { return getFilteredInputs(*m_device); }
Json Routing::shownOutputs() const { return getFilteredOutputs(*m_device); }
std::shared_ptr<DeviceDriver> Routing::driver() const { return m_device; }
Json& Routing::ports() const { return m_device->ports(); }
const Json& Routing::inputs() const { return m_device->inputPorts; }
const Json& Routing::outputs() const { return m_device->outputPorts; }
bool Routing::linkUp(int port) const { return m_device->linkUpPorts.contains(port); }
QList<int>& Routing::selectedOutputs() const { return m_device->selectedOutputs; }
QString Routing::portName(const Json& record) const { return m_device->getPortName(record); }
QStringList Routing::connectedPorts(int port) const { return m_device->parseConnectedPorts(port); }
void Routing::unroute(int output) { m_device->disconnectOutput(output); }
void Routing::parseSettings() { m_device->parseSettings(); }

void Routing::route(const std::vector<std::pair<int, int>>& routes) {
  std::map<int, int> byOutput;
  for (const auto& [output, input] : routes) byOutput[output] = input;
  startDetached(m_device->sendRouting(std::move(byOutput)), QStringLiteral("KX270 routing"));
}

void Routing::unlinkOutputs(const QList<int>& outputs) {
  for (int output : outputs) m_device->disconnectOutput(output);
}

std::shared_ptr<multi_switch::SwitchRouting> routingOf(std::shared_ptr<Device> device) {
  return std::make_shared<Routing>(std::move(device));
}

}  // namespace brelo::kx270
