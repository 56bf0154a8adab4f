#include "feature/tools/av_bulk_provision/wizard/device_journeys.h"

#include <algorithm>

#include <QHash>

#include "feature/tools/av_bulk_provision/endpoint/endpoint_provisioner.h"
#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"

namespace brelo::avbp {

namespace journeys_detail {

DeviceJourneyStage stageOf(const DeviceRegistryEntry& entry, const ProvisionJob& job) {
  switch (entry.status) {
    case ProvisioningStatus::provisioning:
      return DeviceJourneyStage::provisioning;
    case ProvisioningStatus::provisioned:
      return DeviceJourneyStage::provisioned;
    case ProvisioningStatus::verified:
      return job.savedToBoot ? DeviceJourneyStage::saved : DeviceJourneyStage::verified;
    case ProvisioningStatus::failed:
      return DeviceJourneyStage::failed;
    case ProvisioningStatus::pending:
    case ProvisioningStatus::reset:
    case ProvisioningStatus::skipped:
      break;
  }
  return DeviceJourneyStage::planned;
}

DeviceJourneyView fromRegistry(const DeviceRegistryEntry& entry, const ProvisionJob& job) {
  DeviceJourneyView v;
  v.port = entry.port;
  v.role = entry.role;
  v.stage = stageOf(entry, job);
  v.vlan = entry.vlanAfter;
  v.encoderIndex = entry.encoderIndex;
  v.assignedIp = entry.assignedIp;
  v.assignedMac = entry.assignedMac;
  v.lastError = entry.lastError;
  return v;
}

QList<DeviceJourneyView> registryJourneys(const ProvisionJob& job) {
  QList<DeviceRegistryEntry> rows = job.registry;
  std::stable_sort(rows.begin(), rows.end(), [](const DeviceRegistryEntry& a, const DeviceRegistryEntry& b) {
    if (a.role != b.role) return a.role == DeviceRole::encoder;
    return a.port < b.port;
  });
  QList<DeviceJourneyView> out;
  out.reserve(rows.size());
  for (const DeviceRegistryEntry& row : rows) out.append(fromRegistry(row, job));
  return out;
}

const DeviceRegistryEntry* lastRegistryEntryForPort(const ProvisionJob& job, int port) {
  for (auto it = job.registry.crbegin(); it != job.registry.crend(); ++it)
    if (it->port == port) return &*it;
  return nullptr;
}

bool present(const std::optional<QString>& text) { return text && !text->isEmpty(); }

}  // namespace journeys_detail

QString DeviceJourneyStageExt::label(DeviceJourneyStage stage) {
  switch (stage) {
    case DeviceJourneyStage::planned:
      return QStringLiteral("Planned");
    case DeviceJourneyStage::provisioning:
      return QStringLiteral("Working");
    case DeviceJourneyStage::provisioned:
      return QStringLiteral("Provisioned");
    case DeviceJourneyStage::verified:
      return QStringLiteral("Verified");
    case DeviceJourneyStage::saved:
      return QStringLiteral("Saved");
    case DeviceJourneyStage::failed:
      return QStringLiteral("Failed");
  }
  return {};
}

const QList<DeviceJourneyStage>& DeviceJourneyStageExt::all() {
  static const QList<DeviceJourneyStage> stages{DeviceJourneyStage::planned,     DeviceJourneyStage::provisioning,
                                                DeviceJourneyStage::provisioned, DeviceJourneyStage::verified,
                                                DeviceJourneyStage::saved,       DeviceJourneyStage::failed};
  return stages;
}

QString DeviceJourneyView::roleTitle(bool usePort) const {
  const QString name = role == DeviceRole::encoder ? QStringLiteral("Encoder") : QStringLiteral("Decoder");
  const int number = usePort ? port : encoderIndex.value_or(port);
  return name + QStringLiteral(" #") + QString::number(number);
}

QString DeviceJourneyView::vlanLabel() const { return QStringLiteral("%1").arg(vlan, 3, 10, QLatin1Char('0')); }

QString DeviceJourneyView::networkSubtitle(const ProvisionJob& job) const {
  using journeys_detail::present;
  const QString shown = present(assignedIp) ? *assignedIp : present(plannedIp) ? *plannedIp : QString::fromUtf8("—");
  if (Ip755Routing::usesSwitchVlanRouting(job) && role == DeviceRole::encoder)
    return shown + QString::fromUtf8(" → VLAN ") + vlanLabel();
  if (!present(assignedMac)) return shown;
  return shown + QString::fromUtf8(" · ") + *assignedMac;
}

QList<DeviceJourneyView> buildDeviceJourneys(const ProvisionJob& job, std::optional<int> activePort, bool running) {
  using namespace journeys_detail;
  const QList<PortPlanEntry> active = port_plan::activePortPlanEntries(job.portPlan);
  if (active.isEmpty()) return registryJourneys(job);

  QList<PortProvisionStep> steps;
  try {
    steps = PortProvisionScript(job).buildPortSteps();
  } catch (const ProvisionStateError&) {
    // A plan its pools cannot serve: show what the registry knows.
    return registryJourneys(job);
  }
  QHash<int, qsizetype> stepAt;
  for (qsizetype i = 0; i < steps.size(); ++i)
    if (!stepAt.contains(steps[i].port)) stepAt.insert(steps[i].port, i);

  QList<DeviceJourneyView> out;
  out.reserve(active.size());
  for (const PortPlanEntry& entry : active) {
    // A port made critical after its role was set has no step: the run
    // never touches it, so it is not shown as part of the pipeline.
    const auto found = stepAt.constFind(entry.port);
    if (found == stepAt.constEnd()) continue;
    const PortProvisionStep& step = steps[*found];
    const DeviceRegistryEntry* row = lastRegistryEntryForPort(job, entry.port);

    DeviceJourneyView v;
    v.port = entry.port;
    v.role = step.role;
    v.plannedIp = step.plannedIp;
    if (row) {
      v.stage = stageOf(*row, job);
      v.vlan = row->vlanAfter;
      v.encoderIndex = row->encoderIndex ? row->encoderIndex : step.encoderIndex;
      v.assignedIp = row->assignedIp;
      v.assignedMac = row->assignedMac;
      v.lastError = row->lastError;
    } else {
      v.stage = running && activePort == entry.port ? DeviceJourneyStage::provisioning : DeviceJourneyStage::planned;
      v.vlan = step.finalVlan;
      v.encoderIndex = step.encoderIndex;
    }
    out.append(std::move(v));
  }
  return out;
}

DeviceJourneyStageCounts countByStage(const QList<DeviceJourneyView>& journeys) {
  DeviceJourneyStageCounts counts;
  for (DeviceJourneyStage stage : DeviceJourneyStageExt::all()) counts[stage] = 0;
  for (const DeviceJourneyView& j : journeys) ++counts[j.stage];
  return counts;
}

}  // namespace brelo::avbp
