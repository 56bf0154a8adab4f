#include "feature/devices/remotes/appletv/device.h"

#include "feature/devices/remotes/appletv/constants.h"
#include "feature/devices/remotes/remote_pair_store.h"

namespace brelo::remotes::appletv {

namespace atvw = appletv_words;

Device::Device() : RemoteClientDriver(atvw::kModelId) {}

std::shared_ptr<CompanionClient> Device::makeClient() {
  return std::make_shared<CompanionClient>(RemotePairStore::readAppleTvCredentials(item), item.ipaddr,
                                           RemotePairStore::readAppleTvPort(item).value_or(atvw::kDefaultPort));
}

}  // namespace brelo::remotes::appletv
