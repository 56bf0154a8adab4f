#include "feature/tools/av_bulk_provision/wizard/bench_status_types.h"

#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

namespace brelo::avbp {

QString BenchRoleTrackView::statusLabel(BenchAutoPhase autoPhase) const {
  using namespace bench_track_text;
  switch (phase) {
    case BenchRoleTrackPhase::idle:
      return QString::fromUtf8(kIdle);
    case BenchRoleTrackPhase::listening:
      return QString::fromUtf8(kWatching) + factoryIp;
    case BenchRoleTrackPhase::working:
      if (autoPhase == BenchAutoPhase::detected) return QString::fromUtf8(kDetected);
      if (autoPhase == BenchAutoPhase::provisioning) return QString::fromUtf8(kProvisioning);
      return QString::fromUtf8(kWorking);
    case BenchRoleTrackPhase::cooling:
      if (!coolingIp || coolingIp->isEmpty()) return QString::fromUtf8(kWaitingAtNewIp);
      return QString::fromUtf8(kCoolingArrow) + *coolingIp + QString::fromUtf8(kCoolingSuffix);
    case BenchRoleTrackPhase::settling:
      return QString::fromUtf8(kSettling);
  }
  return QString::fromUtf8(kIdle);
}

bool BenchRoleTrackUi::isSettling(const AvBulkProvisionController& c, DeviceRole role) {
  const std::optional<QDateTime>& until =
      role == DeviceRole::encoder ? c._benchEncoderSettleUntil : c._benchDecoderSettleUntil;
  return until.has_value() && c.now() < *until;
}

bool BenchRoleTrackUi::isCooling(const AvBulkProvisionController& c, DeviceRole role) {
  return role == DeviceRole::encoder ? c._benchEncoderCooling : c._benchDecoderCooling;
}

bool BenchRoleTrackUi::showTracks(const AvBulkProvisionController& c) {
  if (c.benchAutoRunning) return true;
  for (const DeviceRole role : {DeviceRole::encoder, DeviceRole::decoder})
    if (isCooling(c, role) || isSettling(c, role)) return true;
  return false;
}

BenchRoleTrackView BenchRoleTrackUi::forRole(const AvBulkProvisionController& c, const QString& factoryIp,
                                             DeviceRole role) {
  BenchRoleTrackView view;
  view.role = role;
  view.factoryIp = factoryIp;
  view.coolingIp = role == DeviceRole::encoder ? c._benchEncoderConfirmIp : c._benchDecoderConfirmIp;
  if (c._benchLanesInFlight.count(role))
    view.phase = BenchRoleTrackPhase::working;
  else if (isCooling(c, role))
    view.phase = BenchRoleTrackPhase::cooling;
  else if (isSettling(c, role))
    view.phase = BenchRoleTrackPhase::settling;
  else if (c.benchAutoRunning)
    view.phase = BenchRoleTrackPhase::listening;
  return view;
}

}  // namespace brelo::avbp
