#pragma once
// What a job may do with its product line and switch: feature availability
// and the clamp that brings a stored job back within it, port-plan and ad hoc
// modes, the KX-IP755 routing rules and the bench troubleshooting texts.
#include <QString>
#include <QStringList>

#include "feature/tools/av_bulk_provision/job/av_models.h"

namespace brelo::avbp {

class ProvisionJob;

class AvBulkProvisionFeatures {
 public:
  static bool isSwitchPortControlReady(std::optional<SwitchModel> model);
  static void clampJob(ProvisionJob& job);
  static void clearStaleProvisioningState(ProvisionJob& job);
  static QString endpointWizardLabel(EndpointProductLine line);
};

class PortIsolation {
 public:
  static bool usesPortPlanTemplate(const ProvisionJob& job);
  static bool usesAdHocManualProvisioning(const ProvisionJob& job);
  static QString modeDescription(PortIsolationMode mode, const ProvisionJob& job);
};

class Ip755Routing {
 public:
  static bool usesSwitchVlanRouting(const ProvisionJob& job);
  static bool assignsMulticastChannel(RoutingMode routingMode, EndpointModel model, DeviceRole role);
  static int portVlanAfter(int encoderIndex, const ProvisionJob& job);
};

class BenchRecoveryGuide {
 public:
  static bool showTroubleshooting(const ProvisionJob& job, bool benchAutoError);
  static QStringList bulletsFor(BenchFailureClass failureClass);
};

}  // namespace brelo::avbp
