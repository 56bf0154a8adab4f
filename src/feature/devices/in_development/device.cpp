#include "feature/devices/in_development/device.h"

#include "common/json.h"

namespace brelo::inDevelopment {

Device::Device() {
  presetCount = 0;
  const Json eight = Json::array({0, 0, 0, 0, 0, 0, 0, 0});
  ports() = Json{
      {"outputs", {{"1", {{"name", "Output1"}, {"in", Json::array()}, {"vol", eight}, {"routingVol", eight}}}}},
      {"inputs", {{"1", {{"name", "Input1"}, {"out", Json::array()}, {"vol", eight}}}}},
  };
}

QCoro::Task<ConnResult> Device::login(DeviceItem) { co_return ConnResult::success; }

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) {
  if (item.isDemo()) refresh.increment();
  co_return;
}

Json Device::parsePorts(const Json&) { return ports(); }
Json Device::parsePresets(const Json&) { return modes(); }

}  // namespace brelo::inDevelopment
