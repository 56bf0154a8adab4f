#pragma once
// The provisioning job: which switch and product line a bulk run uses, its
// port plan and address pools, and everything recorded so far. The job
// registry stores it as JSON after every change.
#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/tools/av_bulk_provision/job/av_models.h"
#include "feature/tools/av_bulk_provision/job/provision_records.h"

namespace brelo::avbp {

// Widest pool the engine walks: the bound the bench sweep uses too.
inline constexpr qint64 kMaxPoolSpan = 1025;

struct IpPoolConfig {
  QString encoderStart = QStringLiteral("192.168.80.10");
  QString encoderEnd = QStringLiteral("192.168.80.200");
  QString decoderStart = QStringLiteral("192.168.81.10");
  QString decoderEnd = QStringLiteral("192.168.81.200");

  static IpPoolConfig defaultFor(EndpointProductLine line);
  IpPoolConfig copyWith(std::optional<QString> encoderStart = std::nullopt,
                        std::optional<QString> encoderEnd = std::nullopt,
                        std::optional<QString> decoderStart = std::nullopt,
                        std::optional<QString> decoderEnd = std::nullopt) const;
  Json toJson() const;
  // A null value reads as the generic default; so does each missing member.
  static IpPoolConfig fromJson(const Json& mapOrNull);
  // The first problem, or none.
  std::optional<QString> validate() const;
  static bool isValidIpv4(const QString& text);
  static QList<int> parseIp(const QString& text);
  bool operator==(const IpPoolConfig&) const = default;
};

struct PlannedAction {
  QString phase;
  QString target;
  QString operation;
  QString detail;
  ApiReadiness readiness = ApiReadiness::stubOnly;
  std::optional<QString> appReference;

  static QString readinessText(ApiReadiness r);
  Json toJson() const;
  static PlannedAction fromJson(const Json& map);
  QString toLogLine() const;
  bool operator==(const PlannedAction&) const = default;
};

// The port ledger: one entry per port, in insertion order; storing under a
// port already present replaces that entry in its place.
class PortLedger {
 public:
  // What putting the entries one after another leaves, in one pass: a
  // stored ledger may be long.
  static PortLedger fromEntries(const QList<PortLedgerEntry>& entries);
  const PortLedgerEntry* find(int port) const;
  void put(const PortLedgerEntry& entry);
  bool remove(int port);
  void clear() { m_entries.clear(); }
  bool isEmpty() const { return m_entries.isEmpty(); }
  qsizetype size() const { return m_entries.size(); }
  const QList<PortLedgerEntry>& values() const { return m_entries; }
  bool operator==(const PortLedger&) const = default;

 private:
  QList<PortLedgerEntry> m_entries;
};

// Which form of the switch password a serialisation carries. Only the
// registry's stored preference holds it (and seals it before writing).
enum class SwitchPasswordField { omitted, included };

class ProvisionJob {
 public:
  // Fields the constructor takes; the rest start at their defaults. Unset
  // members of the line-dependent group take the line's defaults.
  struct Init {
    QString id;
    EndpointProductLine endpointProductLine = EndpointProductLine::kx861;
    std::optional<SwitchModel> switchModel;
    std::optional<int> portCount;
    std::optional<QList<int>> criticalPorts;
    std::optional<PortIsolationMode> portIsolationMode;
    std::optional<IpPoolConfig> ipPools;
    std::optional<QList<PortPlanEntry>> portPlan;
    std::optional<int> macSalt;
  };
  explicit ProvisionJob(const Init& init);

  QString id;
  std::optional<SwitchModel> switchModel;
  EndpointProductLine endpointProductLine;
  QString switchIp;
  QString switchUsername = QStringLiteral("admin");
  QString switchPassword;
  int portCount = 24;
  QList<int> criticalPorts;
  RoutingMode routingMode = RoutingMode::perEncoderIsolation;
  PortIsolationMode portIsolationMode;
  bool usePortPlanTemplate = false;
  IpPoolConfig ipPools;
  QList<PortPlanEntry> portPlan;
  bool dryRun = true;
  bool fastMode = true;
  int macSalt = 0;
  JobPhase phase = JobPhase::setup;
  QList<DeviceRegistryEntry> registry;
  PortLedger portLedger;
  QList<AcknowledgedBenchHost> acknowledgedBenchHosts;
  QStringList reclaimablePoolIps;
  SwitchMutationLog switchMutationLog;
  QStringList logLines;
  QList<PlannedAction> plannedActions;
  bool verificationPassed = false;
  bool resultsAcknowledged = false;
  bool savedToBoot = false;
  JobTime createdAt;
  JobTime updatedAt;

  static ProvisionJob create();
  // The password is left out unless `password` asks for it; logs, snapshots
  // and MCP answers never carry it.
  Json toJson(SwitchPasswordField password = SwitchPasswordField::omitted) const;
  // Raises JobFormatError for a missing "id" or a value of the wrong type;
  // the result has passed through AvBulkProvisionFeatures::clampJob.
  static ProvisionJob fromJson(const Json& map);

  void touch();
  void appendLog(const QString& text);

  EndpointModel endpointModelFor(DeviceRole role) const;
  QString factoryIpFor(DeviceRole role) const;
  QString switchLabel() const;
  bool switchSetupComplete() const;
  QString endpointFamilyLabel() const;
  bool portLedgerDone(int port) const;
  int portLedgerDoneInPlanCount() const;
  std::optional<QString> expectedIpForPort(int port) const;

  void recordPortFactorySighting(int port, const QString& factoryIp, std::optional<QString> factoryMac,
                                 std::optional<DeviceRole> plannedRole, DeviceRole seenRole);
  struct LedgerOutcome {
    int port = 0;
    PortLedgerStatus status = PortLedgerStatus::seen;
    std::optional<DeviceRole> plannedRole;
    std::optional<QString> assignedIp;
    std::optional<QString> assignedMac;
    std::optional<int> vlanAfter;
    bool clearAssigned = false;
    bool clearFactory = false;
  };
  void recordPortLedgerOutcome(const LedgerOutcome& outcome);
  void recordPortLedgerProbe(int port, std::optional<bool> reachable);
  void clearPortLedger();
  void consumeReclaimablePoolIp(const QString& ip);
  void invalidatePortProgressForPlanChange(std::optional<QList<int>> ports = std::nullopt);

  bool operator==(const ProvisionJob&) const = default;
};

}  // namespace brelo::avbp
