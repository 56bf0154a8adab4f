#include "feature/devices/kx7/device.h"

#include "common/json.h"
#include "common/socket_support.h"

namespace brelo::kx7 {

namespace {

Json kx7EightZeros() { return Json::array({0, 0, 0, 0, 0, 0, 0, 0}); }

// One output and one input, so the shared port code has something to show.
Json kx7InitialPorts() {
  Json output = Json::object();
  output["name"] = "Output1";
  output["in"] = Json::array();
  output["vol"] = kx7EightZeros();
  output["routingVol"] = kx7EightZeros();
  Json input = Json::object();
  input["name"] = "Input1";
  input["out"] = Json::array();
  input["vol"] = kx7EightZeros();
  Json ports = Json::object();
  ports["outputs"] = Json{{"1", std::move(output)}};
  ports["inputs"] = Json{{"1", std::move(input)}};
  return ports;
}

}  // namespace

struct Device::Builtins {
  Json tcp = Json::object();
  Json rs232 = Json::object();
};

Device::Device() : NoLoginDriver(QStringLiteral("-2")), m_builtins(std::make_unique<Builtins>()) {
  ports() = kx7InitialPorts();
}

Device::~Device() = default;

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["layout"] = lockableGroup(
      "layout", {"lockEditToggle", "Lock/Edit Toggle", "commandsBottomNav", "Commands (bottom navigation)",
                 "macrosBottomNav", "Macros (bottom navigation)", "variablesBottomNav", "Variables (bottom navigation)",
                 "feedbackBubblesToggle", "Feedback Settings", "layoutRecovery", "Layout recovery"});
  map["deviceProperties"] = lockableGroup(
      "deviceProperties", {"canvasSettings", "Canvas Settings", "manual", "Product Manual", "tcpConnections",
                           "TCP / Telnet Connections", "httpSessions", "HTTP Sessions"});
  return map;
}

QCoro::Task<void> Device::getAllSettings(DeviceDriver& device) {
  if (device.item.ipaddr == QLatin1String(net::kDemoAddress)) device.refresh.increment();
  co_return;
}

Json Device::parsePorts(const Json&) { return ports(); }
Json Device::parsePresets(const Json&) { return modes(); }

Json& Device::tcp() { return m_builtins->tcp; }
const Json& Device::tcp() const { return m_builtins->tcp; }
Json& Device::rs232() { return m_builtins->rs232; }
const Json& Device::rs232() const { return m_builtins->rs232; }

}  // namespace brelo::kx7
