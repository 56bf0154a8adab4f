#include "feature/devices/remotes/lg/device.h"

#include <QPointer>

#include "feature/devices/remotes/lg/constants.h"
#include "feature/devices/remotes/lg/lg_remote_controller.h"

namespace brelo::remotes::lg {

Device::Device() = default;

QString Device::kindId() const { return QString::fromLatin1(lg_words::kModelId); }

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = std::move(record);
  QPointer<Device> self(this);
  client = LgRemoteController::buildClient(item, [self]() -> DeviceItem* { return self ? &self->item : nullptr; });
  co_return ConnResult::success;
}

}  // namespace brelo::remotes::lg
