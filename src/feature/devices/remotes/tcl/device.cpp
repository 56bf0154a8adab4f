#include "feature/devices/remotes/tcl/device.h"

#include <QPointer>

#include "data/device_data.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/tcl/constants.h"

namespace brelo::remotes::tcl {

Device::Device() = default;

QString Device::kindId() const { return QString::fromLatin1(tcl_words::kModelTcl); }

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = std::move(record);
  QPointer<Device> self(this);
  std::optional<QString> phoneId = RemotePairStore::readTclPhoneId(item);
  if (!phoneId) {
    phoneId = TclLanClient::randomPhoneId();
    RemotePairStore::writeTclPhoneId(item, *phoneId);
    if (item.id >= 0) {
      const int id = item.id;
      DeviceItem copy = item;
      co_await DeviceData::updateDevice(id, copy);
      if (!self) co_return ConnResult::success;
    }
  }
  lanClient = std::make_shared<TclLanClient>(item.ipaddr, *phoneId);
  co_return ConnResult::success;
}

}  // namespace brelo::remotes::tcl
