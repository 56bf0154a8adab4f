#pragma once
// Until the journey model's own definitions are built into the core, the
// pipeline tests and gallery link these. They are weak: once the core's
// definitions are linked they take over and this header is dropped.
// Include it in exactly one source per test executable.
#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/wizard/device_journeys.h"

namespace brelo::avbp {

__attribute__((weak)) QString DeviceJourneyStageExt::label(DeviceJourneyStage stage) {
  static const char* const labels[] = {"Planned", "Working", "Provisioned", "Verified", "Saved", "Failed"};
  return QString::fromLatin1(labels[int(stage)]);
}

__attribute__((weak)) QString DeviceJourneyView::roleTitle(bool usePort) const {
  const int n = usePort ? port : encoderIndex.value_or(port);
  return QString::fromLatin1(role == DeviceRole::encoder ? "Encoder" : "Decoder") + QStringLiteral(" #") +
         QString::number(n);
}

__attribute__((weak)) QString DeviceJourneyView::vlanLabel() const {
  return QStringLiteral("%1").arg(vlan, 3, 10, QLatin1Char('0'));
}

__attribute__((weak)) QString DeviceJourneyView::networkSubtitle(const ProvisionJob& job) const {
  const QString shown = assignedIp ? *assignedIp : plannedIp.value_or(QString::fromUtf8("—"));
  if (Ip755Routing::usesSwitchVlanRouting(job) && role == DeviceRole::encoder)
    return shown + QStringLiteral(" → VLAN ") + vlanLabel();
  return assignedMac ? shown + QStringLiteral(" · ") + *assignedMac : shown;
}

}  // namespace brelo::avbp
