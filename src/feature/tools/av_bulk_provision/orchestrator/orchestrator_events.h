#pragma once
// What the orchestrator tells its caller (events, in emission order, through
// the callback given to each operation) and what it awaits from it (the gate
// answers of a run that the user takes part in).
#include <functional>
#include <optional>
#include <variant>

#include <QString>

#include "feature/tools/av_bulk_provision/endpoint/endpoint_provisioner.h"
#include "feature/tools/av_bulk_provision/job/provision_records.h"

namespace brelo::avbp {

struct OrchestratorPhaseChanged {
  JobPhase phase;
};
struct OrchestratorLogEvent {
  QString line;
};
struct OrchestratorPortChanged {
  int port = 0;
  std::optional<DeviceRole> role;  // none while the role is to be inferred
};
struct OrchestratorRegistryUpdated {
  DeviceRegistryEntry entry;
};
struct OrchestratorAwaitingFactoryDetect {
  int port = 0;
  DeviceRole role = DeviceRole::encoder;
  int index = 0;
  int total = 0;
  QString expectedFactoryIp;  // empty while the role is to be inferred
  QString encoderFactoryIp;
  QString decoderFactoryIp;
};
struct OrchestratorAwaitingManualConnect {};
struct OrchestratorAwaitingPortContinue {
  int port = 0;
  DeviceRole role = DeviceRole::encoder;
  int index = 0;
  int total = 0;
  bool provisionSucceeded = false;
  std::optional<QString> assignedIp;
};
struct OrchestratorSwitchLost {
  QString message;
};
struct OrchestratorErrorEvent {};
struct OrchestratorAborted {};
struct OrchestratorCompleted {};

using OrchestratorEvent =
    std::variant<OrchestratorPhaseChanged, OrchestratorLogEvent, OrchestratorPortChanged, OrchestratorRegistryUpdated,
                 OrchestratorAwaitingFactoryDetect, OrchestratorAwaitingManualConnect,
                 OrchestratorAwaitingPortContinue, OrchestratorSwitchLost, OrchestratorErrorEvent,
                 OrchestratorAborted, OrchestratorCompleted>;
using OrchestratorEventSink = std::function<void(const OrchestratorEvent&)>;

struct FactoryDetectHit {
  EndpointDetection detection;
};
struct FactoryDetectSkipped {};
struct FactoryDetectGoPrevious {};
using FactoryDetectGateResult = std::variant<FactoryDetectHit, FactoryDetectSkipped, FactoryDetectGoPrevious>;

enum class PortContinueAction { next, previous, resumeAuto };
enum class PortStepNav { next, previous };

}  // namespace brelo::avbp
