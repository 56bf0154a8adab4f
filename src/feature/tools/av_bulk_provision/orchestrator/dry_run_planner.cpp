#include "feature/tools/av_bulk_provision/orchestrator/dry_run_planner.h"

#include <QStringList>

#include "feature/tools/av_bulk_provision/job/capabilities.h"
#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"
#include "feature/tools/av_bulk_provision/switch/switch_api.h"
#include "feature/tools/av_bulk_provision/switch/switch_api_266627.h"

namespace brelo::avbp {

namespace {

const char* kInstallerTarget = "Installer";
const char* kManualCablingReference = "Manual cabling — no switch port API";

QString portsJoined(const QList<int>& ports) {
  QStringList parts;
  for (int p : ports) parts << QString::number(p);
  return parts.join(QStringLiteral(", "));
}

class PlanBuilder {
 public:
  explicit PlanBuilder(const ProvisionJob& job) : m_job(job) {}

  void switchAction(const QString& detail, const QString& operation, const QString& phase,
                    std::optional<ApiReadiness> readiness = std::nullopt,
                    std::optional<QString> reference = std::nullopt) {
    if (!m_job.switchModel) throw SwitchStateError(QString::fromLatin1(kNoSwitchModel));
    const SwitchModel model = *m_job.switchModel;
    if (!readiness) {
      readiness = SwitchApiCapabilities::readiness(model, operation);
      reference = SwitchApiCapabilities::appReference(model, operation);
    }
    m_out.append(PlannedAction{phase, m_job.switchLabel(), operation, detail, *readiness, reference});
  }
  void endpoint(EndpointModel model, const QString& operation, const QString& phase, const QString& detail) {
    m_out.append(PlannedAction{phase, EndpointModelExt::dropdownLabel(model), operation, detail,
                               EndpointApiCapabilities::readiness(model, operation),
                               EndpointApiCapabilities::appReference(model, operation)});
  }
  void installer(const QString& detail, const QString& operation, const QString& phase) {
    m_out.append(PlannedAction{phase, QString::fromLatin1(kInstallerTarget), operation, detail, ApiReadiness::availableInApp,
                               QString::fromUtf8(kManualCablingReference)});
  }
  void raw(PlannedAction a) { m_out.append(std::move(a)); }
  QList<PlannedAction> take() { return std::move(m_out); }

 private:
  const ProvisionJob& m_job;
  QList<PlannedAction> m_out;
};

}  // namespace

QList<PlannedAction> DryRunPlanner::buildFullPlan() const {
  PlanBuilder plan(m_job);
  const bool automated = m_job.portIsolationMode == PortIsolationMode::switchAutomated;
  const bool ip755 = m_job.endpointProductLine == EndpointProductLine::kx755;
  const bool vlanRouting = Ip755Routing::usesSwitchVlanRouting(m_job);
  const QList<int> isolation = port_plan::isolationPortsForJob(m_job.criticalPorts, m_job.portCount);
  const QString critical = portsJoined(m_job.criticalPorts);

  if (automated) {
    plan.switchAction(QStringLiteral("Connect to ") + m_job.switchIp + QStringLiteral(" as ") + m_job.switchUsername,
                      QStringLiteral("connect"), QStringLiteral("Preflight"));
    plan.switchAction(QStringLiteral("Keep ports ") + critical + QStringLiteral(" enabled on VLAN 001"),
                      QStringLiteral("validateCriticalPorts"), QStringLiteral("Preflight"), ApiReadiness::availableInApp,
                      QStringLiteral("Orchestrator validation"));
    if (!isolation.isEmpty())
      plan.switchAction(QStringLiteral("Disable ports ") + portsJoined(isolation) + QStringLiteral(" in one command (uplinks ") +
                            critical + QStringLiteral(" stay enabled)"),
                        QStringLiteral("disablePorts"), QStringLiteral("Isolation"));
  } else {
    plan.installer(PortIsolation::usesAdHocManualProvisioning(m_job)
                       ? QStringLiteral("Add encoder or decoder devices one at a time on the run step")
                       : QStringLiteral("Connect one encoder or decoder at a time; unplug all others"),
                   QStringLiteral("manualPrep"), QStringLiteral("Before run"));
  }

  const QList<PortProvisionStep> steps = PortProvisionScript(m_job).buildPortSteps();
  const int n = static_cast<int>(steps.size());
  for (int i = 0; i < n; ++i) {
    const PortProvisionStep& step = steps[i];
    const QString port = QString::number(step.port);
    const QString phase = QStringLiteral("Port ") + port;
    const EndpointModel model = m_job.endpointModelFor(step.role);
    const QString role = enumName(step.role);
    const DefaultIdentity& identity = step.factoryIdentity;
    if (automated) {
      plan.switchAction(QStringLiteral("Enable port ") + port + QStringLiteral(" for provisioning (one active port at a time)"),
                        QStringLiteral("enablePort"), phase);
      plan.endpoint(model, QStringLiteral("detect"), phase,
                    QStringLiteral("Watch factory IP ") + identity.ip + QStringLiteral(" until detect or Advance"));
    } else {
      plan.raw(PlannedAction{phase, QString::fromLatin1(kInstallerTarget), QStringLiteral("manualConnect"),
                             QStringLiteral("Connect only port ") + port + QStringLiteral(" (") + role +
                                 QStringLiteral("); installer step %1 of %2").arg(i + 1).arg(n),
                             ApiReadiness::availableInApp, QString::fromUtf8(kManualCablingReference)});
      plan.endpoint(model, QStringLiteral("detect"), phase,
                    identity.mac ? QStringLiteral("Wait for ") + identity.ip + QStringLiteral(" / ") + *identity.mac
                                 : QStringLiteral("Wait for ") + identity.ip + QStringLiteral(" (unique MAC)"));
    }
    if (identity.uniqueFactoryMac)
      plan.raw(PlannedAction{phase, EndpointModelExt::dropdownLabel(model), QStringLiteral("setMac"),
                             QStringLiteral("Record factory MAC (no rewrite)"), ApiReadiness::availableInApp,
                             QStringLiteral("Design: read-only for KX-709/834")});
    else
      plan.endpoint(model, QStringLiteral("setMac"), phase, QStringLiteral("Assign unique MAC from pool"));
    plan.endpoint(model, QStringLiteral("setStaticIp"), phase, QStringLiteral("Assign static IP ") + step.plannedIp);
    if (step.multicastGroup)
      plan.endpoint(model, QStringLiteral("setMulticastGroup"), phase,
                    QStringLiteral("Set multicast ") +
                        (vlanRouting ? QStringLiteral("channel 1 for all IP755 units (VLAN routing)")
                                     : QStringLiteral("encoder channel %1").arg(*step.multicastGroup)));
    plan.endpoint(model, QStringLiteral("reboot"), phase, QStringLiteral("Reboot endpoint to apply network settings"));
    if (automated && ip755) {
      if (step.role == DeviceRole::encoder && vlanRouting && step.finalVlan != 1) {
        const QString vlan = QString::number(step.finalVlan);
        const QString index = step.encoderIndex ? QString::number(*step.encoderIndex) : QStringLiteral("?");
        plan.switchAction(QStringLiteral("Create VLAN ") + vlan + QStringLiteral(" if missing"), QStringLiteral("ensureVlan"),
                          phase);
        plan.switchAction(QStringLiteral("Move encoder port ") + port + QStringLiteral(" to VLAN ") + vlan +
                              QStringLiteral(" (encoder ") + index + QStringLiteral(")"),
                          QStringLiteral("setPortVlan"), phase);
      } else if (step.role == DeviceRole::decoder) {
        plan.switchAction(QStringLiteral("Leave port ") + port + QStringLiteral(" on VLAN 001"), QStringLiteral("setPortVlan"),
                          phase);
      }
    }
    if (automated) {
      if (step.port < 1 || step.port > SwitchApi266627::kMaxIsolatedPort)
        throw SwitchArgumentError(QStringLiteral("port"), QString::fromUtf8(SwitchApi266627::kPortRangeMessage));
      plan.switchAction(QStringLiteral("Watch factory IP until detect or Advance, then re-isolate port ") + port +
                            QStringLiteral(" (debug VLAN %1)").arg(SwitchApi266627::kIsolationVlanBase + step.port),
                        QStringLiteral("disablePort"), phase);
    }
  }

  if (automated && !isolation.isEmpty())
    plan.switchAction(QStringLiteral("Re-enable ports ") + portsJoined(isolation) + QStringLiteral(" in one command"),
                      QStringLiteral("enablePorts"), QStringLiteral("Post-run"));
  else if (!automated)
    plan.installer(QStringLiteral("Reconnect all endpoint cables per the port plan"), QStringLiteral("manualReconnect"),
                   QStringLiteral("After run"));

  const EndpointModel encoderModel = m_job.endpointModelFor(DeviceRole::encoder);
  const EndpointModel decoderModel = m_job.endpointModelFor(DeviceRole::decoder);
  if (automated && vlanRouting) {
    for (const PortProvisionStep& step : steps) {
      if (step.role != DeviceRole::encoder) continue;
      const QString port = QString::number(step.port);
      plan.switchAction(QStringLiteral("Temporarily move encoder port ") + port + QStringLiteral(" to VLAN 001"),
                        QStringLiteral("setPortVlan"), QStringLiteral("Verify"));
      plan.endpoint(encoderModel, QStringLiteral("verify"), QStringLiteral("Verify"),
                    QStringLiteral("Confirm IP/MAC/multicast for port ") + port);
      plan.switchAction(QStringLiteral("Restore encoder port ") + port + QStringLiteral(" to assigned VLAN"),
                        QStringLiteral("setPortVlan"), QStringLiteral("Verify"));
    }
  }
  for (const PortProvisionStep& step : steps)
    if (step.role == DeviceRole::decoder)
      plan.endpoint(decoderModel, QStringLiteral("verify"), QStringLiteral("Verify"),
                    QStringLiteral("Confirm decoder on port ") + QString::number(step.port) +
                        QStringLiteral(" (stays on VLAN 001)"));
  if (automated)
    plan.switchAction(QStringLiteral("Write running config to boot (user confirmed)"), QStringLiteral("saveToBoot"),
                      QStringLiteral("Commit"));
  return plan.take();
}

}  // namespace brelo::avbp
