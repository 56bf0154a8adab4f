#include "feature/devices/remotes/roku/device.h"

#include "feature/devices/remotes/roku/constants.h"

namespace brelo::remotes::roku {

Device::Device() = default;

QString Device::kindId() const { return QString::fromLatin1(roku_words::kModelId); }

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = std::move(record);
  client = std::make_shared<RokuEcpClient>(item.ipaddr);
  co_return ConnResult::success;
}

}  // namespace brelo::remotes::roku
