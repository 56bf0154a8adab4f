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

// ISO-8601 local time without a zone, with milliseconds.
QString jobTimestamp(const QDateTime& t);
std::string jobTimestampUtf8(const QDateTime& t);
std::optional<QDateTime> parseJobTimestamp(const QString& text);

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
  std::optional<QDateTime> seenAt;
  std::optional<QString> assignedIp;
  std::optional<QString> assignedMac;
  std::optional<int> vlanAfter;
  PortLedgerStatus status = PortLedgerStatus::seen;
  std::optional<QDateTime> lastProbedAt;
  std::optional<bool> lastProbeReachable;
  std::optional<QDateTime> updatedAt;

  // Members given in `changes` replace those here (port excepted); then
  // clearFactory and clearAssigned drop their groups.
  struct Changes {
    std::optional<DeviceRole> plannedRole;
    std::optional<QString> factoryIp;
    std::optional<QString> factoryMac;
    std::optional<DeviceRole> seenRole;
    std::optional<QDateTime> seenAt;
    std::optional<QString> assignedIp;
    std::optional<QString> assignedMac;
    std::optional<int> vlanAfter;
    std::optional<PortLedgerStatus> status;
    std::optional<QDateTime> lastProbedAt;
    std::optional<bool> lastProbeReachable;
    bool clearFactory = false;
    bool clearAssigned = false;
  };
  PortLedgerEntry copyWith(const QDateTime& updatedAt, const Changes& changes) const;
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
  std::optional<QDateTime> updatedAt;

  struct Changes {
    std::optional<QString> assignedIp;
    std::optional<QString> assignedMac;
    std::optional<QString> lastError;  // none clears the error
    std::optional<int> multicastGroup;
    std::optional<ProvisioningStatus> status;
    std::optional<QDateTime> updatedAt;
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
  QDateTime acknowledgedAt;
  std::optional<QString> label;

  Json toJson() const;
  static AcknowledgedBenchHost fromJson(const Json& map);
  bool operator==(const AcknowledgedBenchHost&) const = default;
};

struct SwitchMutationEntry {
  QDateTime at;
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
