#pragma once
// Small driver bases for the kinds whose login needs no device traffic and
// for the families whose protocol client is still to come: they answer the
// contract with the record, the kind's lockable functions and a login.
#include <functional>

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

// The key=value "Sx" web login of the matrix families.
struct SxLoginParams {
  QString successStatus;
  bool base64Encrypt = false;
  QString statusNameOrPassError = QStringLiteral("0");
};

class SxLoginDriver : public DeviceDriver {
 public:
  using SxLogin = std::function<QCoro::Task<ConnResult>(DeviceItem, SxLoginParams)>;
  SxLoginDriver(QString kindId, SxLoginParams params) : m_kindId(std::move(kindId)), m_params(std::move(params)) {}
  QString kindId() const override { return m_kindId; }
  const SxLoginParams& sxParams() const { return m_params; }
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  // Replaces the shared Sx login (tests); none restores it.
  static void setSxLogin(SxLogin login);

 private:
  QString m_kindId;
  SxLoginParams m_params;
};

}  // namespace brelo
