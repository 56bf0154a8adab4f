#pragma once
// The records a provisioning job keeps in lists: the port plan, the port
// ledger, the device registry, the acknowledged bench hosts and the log of
// switch changes, with their JSON forms and the port-plan functions.
#include <optional>
#include <stdexcept>
#include <string>

#include <QDateTime>
#include <QList>
#include <QString>

#include "common/json_fwd.h"
#include "feature/tools/av_bulk_provision/job/av_models.h"

namespace brelo::avbp {

// A stored job or record that does not have the expected JSON shape.
class JobFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A time stamp of a job: a date and time with the microseconds a stored job
// may carry past QDateTime's milliseconds, so that a job read and saved again
// keeps its times. Times the application takes itself have none.
class JobTime : public QDateTime {
 public:
  JobTime() = default;
  // Implicit: every QDateTime is a job time without microseconds.
  JobTime(const QDateTime& t, int microsecond = 0) : QDateTime(t), m_microsecond(microsecond) {}

  // 0 to 999, below the millisecond.
  int microsecond() const { return m_microsecond; }

  friend bool operator==(const JobTime& a, const JobTime& b) {
    return static_cast<const QDateTime&>(a) == static_cast<const QDateTime&>(b) && a.m_microsecond == b.m_microsecond;
  }
  friend bool operator==(const JobTime& a, const QDateTime& b) { return a == JobTime(b); }
  friend bool operator==(const QDateTime& a, const JobTime& b) { return JobTime(a) == b; }

 private:
  int m_microsecond = 0;
};

// ISO-8601 local time without a zone, with milliseconds, and the
// microseconds when they are not zero.
QString jobTimestamp(const JobTime& t);
std::string jobTimestampUtf8(const JobTime& t);
std::optional<JobTime> parseJobTimestamp(const QString& text);

struct PortPlanEntry {
  int port = 0;
  PortPlanRole role = PortPlanRole::skip;
  std::optional<QString> installerLabel;

  PortPlanEntry copyWith(std::optional<PortPlanRole> role = std::nullopt,
                         std::optional<QString> installerLabel = std::nullopt, bool clearInstallerLabel = false) const;
  Json toJson() const;
  static PortPlanEntry fromJson(const Json& map);
  bool operator==(const PortPlanEntry&) const = default;
};

namespace port_plan {
QList<PortPlanEntry> defaultPortPlan(int count);
QList<PortPlanEntry> activePortPlanEntries(const QList<PortPlanEntry>& plan);
QList<PortPlanEntry> runPortPlanEntries(const QList<int>& criticalPorts, const QList<PortPlanEntry>& plan,
                                        bool switchAutomated);
QList<int> isolationPortsForJob(const QList<int>& criticalPorts, int portCount);
}  // namespace port_plan

struct PortLedgerEntry {
  int port = 0;
  std::optional<DeviceRole> plannedRole;
  std::optional<QString> factoryIp;
  std::optional<QString> factoryMac;
  std::optional<DeviceRole> seenRole;
  std::optional<JobTime> seenAt;
  std::optional<QString> assignedIp;
  std::optional<QString> assignedMac;
  std::optional<int> vlanAfter;
  PortLedgerStatus status = PortLedgerStatus::seen;
  std::optional<JobTime> lastProbedAt;
  std::optional<bool> lastProbeReachable;
  std::optional<JobTime> updatedAt;

  // Members given in `changes` replace those here (port excepted); then
  // clearFactory and clearAssigned drop their groups.
  struct Changes {
    std::optional<DeviceRole> plannedRole;
    std::optional<QString> factoryIp;
    std::optional<QString> factoryMac;
    std::optional<DeviceRole> seenRole;
    std::optional<JobTime> seenAt;
    std::optional<QString> assignedIp;
    std::optional<QString> assignedMac;
    std::optional<int> vlanAfter;
    std::optional<PortLedgerStatus> status;
    std::optional<JobTime> lastProbedAt;
    std::optional<bool> lastProbeReachable;
    bool clearFactory = false;
    bool clearAssigned = false;
  };
  PortLedgerEntry copyWith(const JobTime& updatedAt, const Changes& changes) const;
  std::optional<QString> expectedIp() const;
  bool isDone() const;
  Json toJson() const;
  static PortLedgerEntry fromJson(const Json& map);
  static PortLedgerEntry fromLegacySighting(const Json& map);
  bool operator==(const PortLedgerEntry&) const = default;
};

struct DeviceRegistryEntry {
  QString id;
  EndpointModel endpointModel = EndpointModel::kx709;
  DeviceRole role = DeviceRole::encoder;
  int port = 0;
  std::optional<QString> defaultMac;
  std::optional<QString> defaultIp;
  std::optional<QString> assignedMac;
  std::optional<QString> assignedIp;
  int vlanBefore = 1;
  int vlanAfter = 1;
  std::optional<int> encoderIndex;
  std::optional<int> multicastGroup;
  ProvisioningStatus status = ProvisioningStatus::pending;
  std::optional<QString> lastError;
  std::optional<JobTime> updatedAt;

  struct Changes {
    std::optional<QString> assignedIp;
    std::optional<QString> assignedMac;
    std::optional<QString> lastError;  // none clears the error
    std::optional<int> multicastGroup;
    std::optional<ProvisioningStatus> status;
    std::optional<JobTime> updatedAt;
    std::optional<int> vlanAfter;
  };
  DeviceRegistryEntry copyWith(const Changes& changes) const;
  Json toJson() const;
  static DeviceRegistryEntry fromJson(const Json& map);
  bool operator==(const DeviceRegistryEntry&) const = default;
};

struct AcknowledgedBenchHost {
  QString ip;
  std::optional<QString> mac;
  std::optional<DeviceRole> role;
  JobTime acknowledgedAt;
  std::optional<QString> label;

  Json toJson() const;
  static AcknowledgedBenchHost fromJson(const Json& map);
  bool operator==(const AcknowledgedBenchHost&) const = default;
};

struct SwitchMutationEntry {
  JobTime at;
  QString action;
  std::optional<int> port;
  std::optional<int> vlan;
  std::optional<QString> detail;

  Json toJson() const;
  static SwitchMutationEntry fromJson(const Json& map);
  bool operator==(const SwitchMutationEntry&) const = default;
};

struct SwitchMutationLog {
  QList<SwitchMutationEntry> entries;

  void add(const QString& action, std::optional<int> port = std::nullopt, std::optional<int> vlan = std::nullopt,
           std::optional<QString> detail = std::nullopt);
  Json toJson() const;
  // A null value or a map without "entries" gives an empty log.
  static SwitchMutationLog fromJson(const Json& mapOrNull);
  bool operator==(const SwitchMutationLog&) const = default;
};

}  // namespace brelo::avbp
