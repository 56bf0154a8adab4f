#include "feature/devices/remotes/samsung/device.h"

#include <QPointer>

#include "feature/devices/remotes/samsung/constants.h"
#include "feature/devices/remotes/samsung/samsung_remote_controller.h"

namespace brelo::remotes::samsung {

Device::Device() = default;

QString Device::kindId() const { return QString::fromLatin1(samsung_words::kModelId); }

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = std::move(record);
  QPointer<Device> self(this);
  client = SamsungRemoteController::buildClient(item, [self]() -> DeviceItem* { return self ? &self->item : nullptr; });
  co_return ConnResult::success;
}

}  // namespace brelo::remotes::samsung
