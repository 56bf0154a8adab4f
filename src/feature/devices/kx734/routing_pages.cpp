#include "feature/devices/kx734/routing_pages.h"

#include "common/json.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::kx734 {

Json getFilteredInputs(const Device& device) { return multi_switch::shownEntries(device.ports(), device.inputList); }
Json getFilteredOutputs(const Device& device) { return multi_switch::shownEntries(device.ports(), device.outputList); }

Routing::Routing(std::shared_ptr<Device> device)
    : DriverRouting(device, {QStringLiteral("kx734"), &device->inputList, &device->outputList, &device->linkedPorts,
                             &device->selectedOutputs}),
      m_device(std::move(device)) {}

Json Routing::inputRows() const { return multi_switch::linkedEntries(*this, inputs()); }
Json Routing::outputRows() const { return multi_switch::linkedEntries(*this, outputs()); }
QString Routing::portName(const Json& record) const { return m_device->getPortName(record); }
QStringList Routing::connectedPorts(int port) const { return m_device->parseConnectedPorts(port); }
void Routing::route(const std::vector<std::pair<int, int>>& routes) { m_device->sendRouting(routes); }
void Routing::unroute(int output) { m_device->unrouteOutput(output); }
void Routing::parseSettings() { m_device->parseSettings(); }

void Routing::unlinkOutputs(const QList<int>& outputs) {
  Json& ports = m_device->ports();
  for (int output : outputs) {
    for (auto it = ports.begin(); it != ports.end(); ++it) {
      Json& record = it.value();
      if (!record.is_object() || record.value("portType", Json()) != Json("Output")) continue;
      if (multi_switch::lenientInt(record.value("input", Json())) == output) record.erase("input");
    }
    m_device->unrouteOutput(output);
  }
  m_device->parseSettings();
  m_device->updateLists();
}

std::shared_ptr<multi_switch::SwitchRouting> routingOf(std::shared_ptr<Device> device) {
  return std::make_shared<Routing>(std::move(device));
}

}  // namespace brelo::kx734
