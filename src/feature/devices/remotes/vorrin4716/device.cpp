#include "feature/devices/remotes/vorrin4716/device.h"

#include "feature/devices/remotes/vorrin4716/vorrin4716_client.h"

namespace brelo::remotes::vorrin4716 {

Device::Device() : VorrinDecoderDevice(kKxId, kNotLoggedIn, VorrinDecoderCapabilities::vorrin4716()) {}

std::shared_ptr<VorrinDecoderCgi> Device::makeClient(const QString& host) const {
  return std::make_shared<Vorrin4716Client>(host, item.password, item.username);
}

}  // namespace brelo::remotes::vorrin4716
