#pragma once
// The KX-270 driver as the shared operation, inputs and outputs tabs and the
// port filter see it. The inputs and outputs tabs list the shown ports.
#include <memory>

#include "feature/devices/local_model/driver_routing.h"
#include "feature/devices/local_model/switch_port_filter.h"

namespace brelo::kx270 {

class Device;

using multi_switch::ChoiceItem;
using multi_switch::OutputButton;
using FilterDialogState = multi_switch::SwitchPortFilter;

// inputPorts / outputPorts without the ports whose record says "show" false.
Json getFilteredInputs(const Device& device);
Json getFilteredOutputs(const Device& device);

class Routing : public multi_switch::DriverRouting {
 public:
  explicit Routing(std::shared_ptr<Device> device);
  QString portName(const Json& record) const override;
  QStringList connectedPorts(int port) const override;
  // Queued per output; the writes are not awaited.
  void route(const std::vector<std::pair<int, int>>& routes) override;
  // Disconnected: a write is queued for each, routed or not.
  void unroute(int output) override;
  void unlinkOutputs(const QList<int>& outputs) override;
  void parseSettings() override;
  bool plainUnfedOutputs() const override { return true; }

 private:
  std::shared_ptr<Device> m_device;
};

std::shared_ptr<multi_switch::SwitchRouting> routingOf(std::shared_ptr<Device> device);

}  // namespace brelo::kx270
