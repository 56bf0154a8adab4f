#pragma once
// Small driver bases for the kinds whose login needs no device traffic and
// for the families whose protocol client is still to come: they answer the
// contract with the record, the kind's lockable functions and a login.
#include "common/device_driver.h"

namespace brelo {

// Logs in by keeping the record; nothing is sent.
class NoLoginDriver : public DeviceDriver {
 public:
  explicit NoLoginDriver(QString kindId) : m_kindId(std::move(kindId)) {}
  QString kindId() const override { return m_kindId; }
  QCoro::Task<ConnResult> login(DeviceItem record) override;

 private:
  QString m_kindId;
};

// A family whose login client is not built yet: refuses to open (logged), so
// no half-working page is shown. The family's own driver replaces it.
class PendingDriver : public DeviceDriver {
 public:
  explicit PendingDriver(QString kindId) : m_kindId(std::move(kindId)) {}
  QString kindId() const override { return m_kindId; }
  QCoro::Task<ConnResult> login(DeviceItem record) override;

 private:
  QString m_kindId;
};

}  // namespace brelo
