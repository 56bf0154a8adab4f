#include "feature/devices/remotes/appletv/device.h"

#include "feature/devices/remotes/appletv/constants.h"
#include "feature/devices/remotes/remote_pair_store.h"

namespace brelo::remotes::appletv {

namespace atvw = appletv_words;

Device::Device() = default;

QString Device::kindId() const { return QString::fromLatin1(atvw::kModelId); }

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = std::move(record);
  client = std::make_shared<CompanionClient>(RemotePairStore::readAppleTvCredentials(item), item.ipaddr,
                                             RemotePairStore::readAppleTvPort(item).value_or(atvw::kDefaultPort));
  co_return ConnResult::success;
}

}  // namespace brelo::remotes::appletv
