#pragma once
// Two (or more) loopback KX-734 switches and a logged-in, read device over them.
#include <memory>
#include <vector>

#include "common/command_queue.h"
#include "common/json.h"
#include "fakes/cgi_switch_fake.h"
#include "feature/devices/kx734/device.h"
#include "support/test_support.h"

namespace brelo::kx734::testing {

struct Switches {
  std::vector<std::unique_ptr<test::CgiSwitchFake>> fakes;
  // Switch k (from 0) at `first` + k; its inputs on VLANs 10 + 100·k, ...
  Switches(const QString& first, int count, int ports = 48) {
    for (const QString& address : test::DeviceFake::loopbackAddresses(first, count)) {
      auto fake = std::make_unique<test::CgiSwitchFake>(address, QStringLiteral("vlan_membership"), true);
      fake->enableVlanSwitch(ports, 10 + 100 * static_cast<int>(fakes.size()));
      fakes.push_back(std::move(fake));
    }
  }
  bool listen() {
    for (auto& f : fakes)
      if (!f->listen()) return false;
    return true;
  }
  test::CgiSwitchFake& operator[](int k) { return *fakes[static_cast<size_t>(k)]; }
};

// A device of the switches, logged in and read once; writes 5 ms apart.
inline std::shared_ptr<Device> readDevice(Switches& sw, int portCount = 48) {
  auto device = std::make_shared<Device>();
  device->loginPause = std::chrono::milliseconds(0);
  device->item.ipaddr = sw[0].address(0);
  device->item.username = sw[0].user;
  device->item.password = QString::fromLatin1(sw[0].password);
  Json list = Json::array();
  for (int k = 0; k < static_cast<int>(sw.fakes.size()); ++k)
    list.push_back(Json{{"switchId", k + 1}, {"ipaddr", sw[k].address(0)}, {"alias", ""}, {"model", "KX-734"},
                        {"portCount", portCount}});
  device->item.portnamelist = jsonEncode(Json{{"options", {{"switches", list}, {"switchCount", list.size()}}}});
  device->init();
  CommandQueue::Options options = device->commandQueue()->options();
  options.gap = std::chrono::milliseconds(5);
  device->commandQueue()->setOptions(options);
  test::run(device->login(device->item));
  test::run(device->getAllSettings(*device));
  return device;
}

}  // namespace brelo::kx734::testing
