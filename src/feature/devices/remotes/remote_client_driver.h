#pragma once
// The driver of a remote brand whose login only keeps the record and makes
// the brand's client from it, without contacting the device; the page hands
// the client to its controller.
#include <functional>
#include <memory>

#include <QPointer>

#include "common/device_driver.h"

namespace brelo {

template <typename Client>
class RemoteClientDriver : public DeviceDriver {
 public:
  QString kindId() const override { return QString::fromLatin1(m_kindId); }
  QCoro::Task<ConnResult> login(DeviceItem record) override {
    item = std::move(record);
    client = makeClient();
    co_return ConnResult::success;
  }

  // None until login; the page hands it to its controller.
  std::shared_ptr<Client> client;

 protected:
  explicit RemoteClientDriver(const char* kindId) : m_kindId(kindId) {}
  // The brand's client for `item`, as login leaves it.
  virtual std::shared_ptr<Client> makeClient() = 0;
  // The record while this driver lives (none after), for a client that writes
  // its pairing data back into it.
  std::function<DeviceItem*()> liveItem() {
    QPointer<DeviceDriver> self(this);
    return [self]() -> DeviceItem* { return self ? &self->item : nullptr; };
  }

 private:
  const char* m_kindId;
};

}  // namespace brelo
