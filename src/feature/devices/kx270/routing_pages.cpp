#include "feature/devices/kx270/routing_pages.h"

#include <map>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx270/device.h"

namespace brelo::kx270 {

Json getFilteredInputs(const Device& device) { return multi_switch::shownEntries(device.ports(), device.inputPorts); }
Json getFilteredOutputs(const Device& device) { return multi_switch::shownEntries(device.ports(), device.outputPorts); }

Routing::Routing(std::shared_ptr<Device> device)
    : DriverRouting(device, {QStringLiteral("kx270"), &device->inputPorts, &device->outputPorts, &device->linkUpPorts,
                             &device->selectedOutputs}),
      m_device(std::move(device)) {}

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
