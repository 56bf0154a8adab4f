#pragma once
// A KX-270 device over the goform switch fake's units, read twice (sessions
// made, port pages read), with a short command gap.
#include <chrono>
#include <memory>

#include "common/json.h"
#include "fakes/goform_switch_fake.h"
#include "feature/devices/kx270/device.h"
#include "support/test_support.h"

namespace brelo::kx270::test_support {

inline std::shared_ptr<Device> readSwitches(test::GoformSwitchFake& fake) {
  auto device = std::make_shared<Device>();
  device->loginPause = std::chrono::milliseconds(0);
  device->item.ipaddr = fake.address(0);
  device->item.username = fake.user;
  device->item.password = fake.password;
  Json list = Json::array();
  for (int u = 0; u < fake.unitCount(); ++u) list.push_back(Json{{"switchId", u + 1}, {"ipaddr", fake.address(u)}, {"portCount", 28}});
  device->item.portnamelist = jsonEncode(Json{{"options", {{"switches", list}, {"switchCount", fake.unitCount()}}}});
  device->init();
  CommandQueue::Options options = device->commandQueue()->options();
  options.gap = std::chrono::milliseconds(5);
  device->commandQueue()->setOptions(options);
  test::run(device->getAllSettings(*device));
  test::run(device->getAllSettings(*device));
  return device;
}

}  // namespace brelo::kx270::test_support
