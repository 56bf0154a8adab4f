#pragma once
// One contract for every AV-over-IP endpoint model: find the unit at its
// factory address, give it its planned address (and MAC and group where the
// model has them), restart it, and later check it answers as planned. One
// provisioner object per device.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QString>
#include <QCoroTask>

#include "feature/tools/av_bulk_provision/job/av_models.h"
#include "feature/tools/av_bulk_provision/job/provision_delay.h"

namespace brelo::avbp {

// A failure of a provisioning step; its text becomes the registry row's error.
class ProvisionStateError : public std::runtime_error {
 public:
  explicit ProvisionStateError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// An operation a model does not have yet.
class ProvisionUnimplementedError : public std::logic_error {
 public:
  explicit ProvisionUnimplementedError(const QString& message) : std::logic_error(message.toStdString()) {}
};

// True for an address, MAC or name the provisioner does not hold (unset or empty).
inline bool isBlank(const std::optional<QString>& value) { return !value || value->isEmpty(); }

struct EndpointDetectionTarget {
  DeviceRole role = DeviceRole::encoder;
  QString ip;
  std::optional<QString> expectedMac;
};

struct EndpointDetection {
  QString ip;
  QString mac;
  DeviceRole role = DeviceRole::encoder;
  bool operator==(const EndpointDetection&) const = default;
};

struct EndpointExpectation {
  QString ip;
  QString mac;
  std::optional<int> multicastGroup;
};

struct EndpointVerification {
  bool ok = true;
  std::optional<QString> message;
  static EndpointVerification passed() { return {}; }
  static EndpointVerification failed(const QString& message) { return {false, message}; }
  bool operator==(const EndpointVerification&) const = default;
};

class AvEndpointProvisioner {
 public:
  virtual ~AvEndpointProvisioner() = default;
  virtual QCoro::Task<EndpointVerification> verify(EndpointExpectation expectation) = 0;
  virtual QCoro::Task<void> reboot() = 0;
  virtual void adoptDetected(const EndpointDetection& detection) = 0;
  virtual QCoro::Task<void> setStaticIp(QString newIp, bool awaitReachable) = 0;
  virtual QCoro::Task<std::optional<EndpointDetection>> detect(EndpointDetectionTarget target) = 0;
  // A model without a multicast group, or without a MAC it takes, passes
  // over these steps.
  virtual QCoro::Task<void> setMulticastGroup(int group);
  virtual QCoro::Task<void> setMac(QString mac);

  static std::unique_ptr<AvEndpointProvisioner> forModel(EndpointModel model, DeviceRole role);
};

// The models of the lines that are not supported yet.
class AvEndpointProvisionerComingSoon : public AvEndpointProvisioner {
 public:
  explicit AvEndpointProvisionerComingSoon(QString label) : m_label(std::move(label)) {}
  const QString& label() const { return m_label; }

  QCoro::Task<EndpointVerification> verify(EndpointExpectation expectation) override;
  QCoro::Task<void> reboot() override;
  void adoptDetected(const EndpointDetection& detection) override;
  QCoro::Task<void> setMulticastGroup(int group) override;
  QCoro::Task<void> setStaticIp(QString newIp, bool awaitReachable) override;
  QCoro::Task<std::optional<EndpointDetection>> detect(EndpointDetectionTarget target) override;
  QCoro::Task<void> setMac(QString mac) override;

 private:
  [[noreturn]] void unavailable() const;
  QString m_label;
};

}  // namespace brelo::avbp
