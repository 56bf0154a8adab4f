#pragma once
// The small shared types of the wizard's status cards: the look of the switch
// capability banner and the state of one bench lane as the track view shows
// it, derived from the controller.
#include <optional>

#include <QString>

#include "feature/tools/av_bulk_provision/bench/bench_subnet_map.h"
#include "feature/tools/av_bulk_provision/job/av_models.h"

namespace brelo::avbp {

class AvBulkProvisionController;

// The switch capability banner's look, mildest first.
enum class BannerStyle { info, warning, error };

// One role lane of the bench, in the order the lane goes through them.
enum class BenchRoleTrackPhase { idle, listening, working, cooling, settling };

namespace bench_track_text {
inline constexpr char kIdle[] = "Idle";
inline constexpr char kWatching[] = "Watching ";
inline constexpr char kDetected[] = "Detected";
inline constexpr char kProvisioning[] = "Provisioning…";
inline constexpr char kWorking[] = "Working…";
inline constexpr char kWaitingAtNewIp[] = "Waiting for unit at its new IP";
inline constexpr char kCoolingArrow[] = "→ ";
inline constexpr char kCoolingSuffix[] = " · waiting at new IP";
inline constexpr char kSettling[] = "Settling before next unit…";
}  // namespace bench_track_text

// One lane as displayed.
struct BenchRoleTrackView {
  DeviceRole role = DeviceRole::encoder;
  QString factoryIp;
  BenchRoleTrackPhase phase = BenchRoleTrackPhase::idle;
  std::optional<QString> coolingIp;

  // The lane's status in words; while working it follows the bench loop's
  // phase (a unit just detected, or being provisioned).
  QString statusLabel(BenchAutoPhase autoPhase) const;
  bool operator==(const BenchRoleTrackView&) const = default;
};

class BenchRoleTrackUi {
 public:
  // A lane is settling while its pause after a confirmed unit lasts.
  static bool isSettling(const AvBulkProvisionController& controller, DeviceRole role);
  static bool isCooling(const AvBulkProvisionController& controller, DeviceRole role);
  // Tracks are shown while auto bench runs or a lane still finishes its unit.
  static bool showTracks(const AvBulkProvisionController& controller);
  // working (a unit in flight) before cooling (confirming it at the new
  // address) before settling before listening (auto bench runs) before idle.
  static BenchRoleTrackView forRole(const AvBulkProvisionController& controller, const QString& factoryIp,
                                    DeviceRole role);
};

}  // namespace brelo::avbp
