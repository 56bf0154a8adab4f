#include "feature/devices/local_model/switch_driver_parts.h"

#include <QPointer>
#include <QRandomGenerator>

#include "common/async/precise_timer.h"
#include "common/device_driver.h"
#include "data/device_data.h"

namespace brelo::multi_switch {

int randomBelow(int bound) { return static_cast<int>(QRandomGenerator::global()->bounded(bound)); }

QCoro::Task<bool> saveDeviceRecord(DeviceItem record) { co_return co_await DeviceData::updateDevice(record.id, record); }

void pauseDriverRefresh(DeviceDriver& driver, std::chrono::milliseconds pause, bool onlyWhileTimed) {
  if (!onlyWhileTimed || driver.time) driver.pauseTimer = true;
  QPointer<DeviceDriver> self(&driver);
  PreciseTimer* delay = PreciseTimer::singleShot(&driver);
  QObject::connect(delay, &QTimer::timeout, delay, &QObject::deleteLater);
  QObject::connect(delay, &QTimer::timeout, &driver, [self]() {
    if (!self) return;
    self->pauseTimer = false;
    self->refresh.increment();
  });
  delay->start(static_cast<int>(pause.count()));
}

QCoro::Task<FetchedReply> fetchReply(QString url) {
  FetchedReply out;
  try {
    out.response = co_await SharedHttpService::get(url);
  } catch (const std::exception& e) {
    out.error = QString::fromUtf8(e.what());
  }
  co_return out;
}

}  // namespace brelo::multi_switch
