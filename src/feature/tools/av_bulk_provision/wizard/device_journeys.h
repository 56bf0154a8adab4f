#pragma once
// Every endpoint of a job as a journey through the pipeline stages, derived
// from the plan, the port script and the registry alone.
#include <map>
#include <optional>

#include <QList>
#include <QString>

#include "feature/tools/av_bulk_provision/job/provision_job.h"

namespace brelo::avbp {

// In pipeline order.
enum class DeviceJourneyStage { planned, provisioning, provisioned, verified, saved, failed };

struct DeviceJourneyStageExt {
  static QString label(DeviceJourneyStage stage);
  static const QList<DeviceJourneyStage>& all();
};

struct DeviceJourneyView {
  int port = 0;
  DeviceRole role = DeviceRole::encoder;
  DeviceJourneyStage stage = DeviceJourneyStage::planned;
  int vlan = 0;
  std::optional<int> encoderIndex;
  std::optional<QString> plannedIp;
  std::optional<QString> assignedIp;
  std::optional<QString> assignedMac;
  std::optional<QString> lastError;

  QString roleTitle(bool usePort) const;
  QString vlanLabel() const;
  QString networkSubtitle(const ProvisionJob& job) const;
  bool operator==(const DeviceJourneyView&) const = default;
};

using DeviceJourneyStageCounts = std::map<DeviceJourneyStage, int>;

QList<DeviceJourneyView> buildDeviceJourneys(const ProvisionJob& job, std::optional<int> activePort, bool running);
// Holds all six stages, zero where no journey is.
DeviceJourneyStageCounts countByStage(const QList<DeviceJourneyView>& journeys);

}  // namespace brelo::avbp
