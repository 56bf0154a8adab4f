#pragma once
// What a run does on each port: the steps derived from a job (role, planned
// address, VLAN after, multicast group, factory identity), the allocator that
// hands out pool addresses and unit MACs, and the probe that tells whether an
// address already answers. Steps are recomputed from the job whenever needed.
#include <chrono>
#include <functional>
#include <optional>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "feature/tools/av_bulk_provision/job/av_models.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"

namespace brelo::avbp {

struct PortProvisionStep {
  int port = 0;  // an ad hoc device's index
  DeviceRole role = DeviceRole::encoder;  // a placeholder while inferRoleAtDetect
  std::optional<int> encoderIndex;
  QString plannedIp;  // empty for a role-less step
  int finalVlan = 1;
  DefaultIdentity factoryIdentity;
  std::optional<int> multicastGroup;
  std::optional<QString> installerLabel;
  bool inferRoleAtDetect = false;

  bool needsSwitchVlanMove(const ProvisionJob& job) const;
  // Same port and label, the role decided; an index or group left unset keeps
  // the old one unless its clear flag is set.
  PortProvisionStep copyWith(DeviceRole role, QString plannedIp, int finalVlan, DefaultIdentity factoryIdentity,
                             std::optional<int> encoderIndex = std::nullopt,
                             std::optional<int> multicastGroup = std::nullopt, bool clearEncoderIndex = false,
                             bool clearMulticastGroup = false) const;
  bool operator==(const PortProvisionStep&) const = default;
};

class IpAddressAvailabilityProbe {
 public:
  static constexpr std::chrono::milliseconds kTimeout{800};
  // Something accepts a TCP connection on port 80 within the timeout.
  static QCoro::Task<bool> isAddressInUse(QString ip, std::chrono::milliseconds timeout = kTimeout);
};

class IpPoolAllocator {
 public:
  using InUseProbe = std::function<QCoro::Task<bool>(QString ip)>;
  inline static const QString kExhausted = QStringLiteral("IP pool exhausted");
  inline static const QString kNoFreeAddress = QStringLiteral("IP pool exhausted (no free addresses in range)");

  // A read-only job: claims are only remembered here.
  explicit IpPoolAllocator(const ProvisionJob& job);
  // A claimed reclaimable address also leaves the job's reclaimable list.
  explicit IpPoolAllocator(ProvisionJob& job);

  QString peekNextIp(DeviceRole role) const;
  QString nextIp(DeviceRole role);
  // A free address, checked on the network unless the job may reuse it.
  QCoro::Task<QString> claimNextAvailableIp(DeviceRole role, int port, QString preferred);
  QString nextMac(int port, DeviceRole role) const;

  static QStringList planCapacityIssues(const ProvisionJob& job);
  static int provisionedCount(const ProvisionJob& job);
  // The role's pool ascending, at most kMaxPoolSpan addresses.
  QStringList poolIps(DeviceRole role) const;
  QSet<QString> heldIps(std::optional<int> exceptPort = std::nullopt) const;
  static bool holdsAssignedIp(const DeviceRegistryEntry& entry);

  // Test seam: the in-use check of claimNextAvailableIp.
  void setInUseProbe(InUseProbe probe) { m_inUse = std::move(probe); }

 private:
  const ProvisionJob& m_job;
  ProvisionJob* m_writable = nullptr;
  QSet<QString> m_claimed;
  // Set aside by nextIp for the step and not claimed yet: the step's own.
  QSet<QString> m_reserved;
  InUseProbe m_inUse;
};

class PortProvisionScript {
 public:
  explicit PortProvisionScript(const ProvisionJob& job) : m_job(job) {}

  QList<PortPlanEntry> portsForRun() const;
  QList<PortProvisionStep> buildPortSteps() const;
  PortProvisionStep resolveInferredRole(const PortProvisionStep& step, DeviceRole role, IpPoolAllocator& allocator) const;
  PortProvisionStep buildAdHocStep(int deviceIndex, std::optional<int> encoderIndex, DeviceRole role) const;
  std::optional<PortProvisionStep> stepForPort(int port) const;
  int encoderStepCount() const;
  int decoderStepCount() const;

  static bool assignsMulticast(const ProvisionJob& job, DeviceRole role);
  static int finalVlanFor(int encoderIndex, const ProvisionJob& job, DeviceRole role);

 private:
  // The group of an encoder index (or none) under the job's routing.
  std::optional<int> groupFor(DeviceRole role, std::optional<int> encoderIndex) const;
  const ProvisionJob& m_job;
};

}  // namespace brelo::avbp
