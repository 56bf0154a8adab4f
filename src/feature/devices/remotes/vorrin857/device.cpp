#include "feature/devices/remotes/vorrin857/device.h"

#include "feature/devices/remotes/vorrin857/vorrin857_client.h"

namespace brelo::remotes::vorrin857 {

Device::Device() : VorrinDecoderDevice(kKxId, kNotLoggedIn, VorrinDecoderCapabilities::vorrin857()) {}

std::shared_ptr<VorrinDecoderCgi> Device::makeClient(const QString& host) const {
  return std::make_shared<Vorrin857Client>(host, item.password, item.username);
}

}  // namespace brelo::remotes::vorrin857
