#pragma once
// The KX-734 driver as the shared operation, inputs and outputs tabs and the
// port filter see it. The inputs and outputs tabs list the linked ports.
#include <memory>

#include "feature/devices/local_model/driver_routing.h"
#include "feature/devices/local_model/switch_port_filter.h"

namespace brelo::kx734 {

class Device;

using multi_switch::ChoiceItem;
using multi_switch::OutputButton;
using FilterDialogState = multi_switch::SwitchPortFilter;
namespace filter_texts = multi_switch::filter_texts;

// inputList / outputList without the ports whose record says "show" false.
Json getFilteredInputs(const Device& device);
Json getFilteredOutputs(const Device& device);

class Routing : public multi_switch::DriverRouting {
 public:
  explicit Routing(std::shared_ptr<Device> device);
  Json inputRows() const override;
  Json outputRows() const override;
  QString portName(const Json& record) const override;
  QStringList connectedPorts(int port) const override;
  void route(const std::vector<std::pair<int, int>>& routes) override;
  void unroute(int output) override;
  // Each output back on VLAN 1; an output is never another output's input,
  // so such a stale route goes too.
  void unlinkOutputs(const QList<int>& outputs) override;
  void parseSettings() override;

 private:
  std::shared_ptr<Device> m_device;
};

std::shared_ptr<multi_switch::SwitchRouting> routingOf(std::shared_ptr<Device> device);

}  // namespace brelo::kx734
