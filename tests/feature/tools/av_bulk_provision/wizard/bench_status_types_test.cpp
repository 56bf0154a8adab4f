#include <gtest/gtest.h>

#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/av_bulk_provision/wizard/bench_status_types.h"
#include "wizard_clock.h"

namespace brelo::avbp {
namespace bench_status_types_test {

namespace {

using namespace std::chrono_literals;
using Phase = BenchRoleTrackPhase;

// The lane fields a track reads, for one role; the other lane stays idle.
struct LaneState {
  bool autoRunning = false;
  bool inFlight = false;
  bool cooling = false;
  std::optional<QString> confirmIp{};
  std::optional<std::chrono::milliseconds> settleLeft{};  // negative: passed
};

void applyLane(AvBulkProvisionController& c, DeviceRole role, const LaneState& s) {
  c.benchAutoRunning = s.autoRunning;
  if (s.inFlight) c._benchLanesInFlight.insert(role);
  const bool enc = role == DeviceRole::encoder;
  (enc ? c._benchEncoderCooling : c._benchDecoderCooling) = s.cooling;
  (enc ? c._benchEncoderConfirmIp : c._benchDecoderConfirmIp) = s.confirmIp;
  if (s.settleLeft) (enc ? c._benchEncoderSettleUntil : c._benchDecoderSettleUntil) = c.now().addMSecs(s.settleLeft->count());
}

TEST(BenchRoleTrackUi, LanePhaseTakesTheFirstStateThatHolds) {
  struct Case {
    const char* name;
    LaneState lane;
    Phase phase;
    bool showTracks;
  };
  const Case cases[] = {
      {"nothing", {}, Phase::idle, false},
      {"auto bench running", {.autoRunning = true}, Phase::listening, true},
      {"unit in flight", {.autoRunning = true, .inFlight = true, .cooling = true, .settleLeft = 2s}, Phase::working, true},
      {"cooling beats settling", {.cooling = true, .confirmIp = QStringLiteral("192.168.1.20"), .settleLeft = 2s},
       Phase::cooling, true},
      {"settling beats listening", {.autoRunning = true, .settleLeft = 2s}, Phase::settling, true},
      {"settling after stop", {.settleLeft = 1ms}, Phase::settling, true},
      {"settle over", {.settleLeft = -1ms}, Phase::idle, false},
      {"settle over while running", {.autoRunning = true, .settleLeft = 0ms}, Phase::listening, true},
  };
  for (const DeviceRole role : {DeviceRole::encoder, DeviceRole::decoder}) {
    for (const Case& k : cases) {
      test::WizardClock clock;
      AvBulkProvisionController c(clock.apply());
      applyLane(c, role, k.lane);
      const QString factory = QStringLiteral("192.168.168.55");
      const BenchRoleTrackView view = BenchRoleTrackUi::forRole(c, factory, role);
      EXPECT_EQ(view.phase, k.phase) << k.name << " role " << int(role);
      EXPECT_EQ(view.role, role);
      EXPECT_EQ(view.factoryIp, factory);
      EXPECT_EQ(view.coolingIp, k.lane.confirmIp) << k.name;
      EXPECT_EQ(BenchRoleTrackUi::showTracks(c), k.showTracks) << k.name << " role " << int(role);
      // The other lane is untouched by this one's state.
      const DeviceRole other = role == DeviceRole::encoder ? DeviceRole::decoder : DeviceRole::encoder;
      EXPECT_EQ(BenchRoleTrackUi::forRole(c, factory, other).phase,
                k.lane.autoRunning ? Phase::listening : Phase::idle)
          << k.name;
    }
  }
}

TEST(BenchRoleTrackView, StatusLabelFollowsTheLaneAndWhileWorkingTheBenchPhase) {
  struct Case {
    Phase phase;
    BenchAutoPhase autoPhase;
    std::optional<QString> coolingIp;
    const char* label;
  };
  const Case cases[] = {
      {Phase::idle, BenchAutoPhase::polling, {}, "Idle"},
      {Phase::listening, BenchAutoPhase::polling, {}, "Watching 192.168.168.56"},
      {Phase::working, BenchAutoPhase::detected, {}, "Detected"},
      {Phase::working, BenchAutoPhase::provisioning, {}, "Provisioning…"},
      {Phase::working, BenchAutoPhase::partialDetect, {}, "Working…"},
      {Phase::working, BenchAutoPhase::waitingForSwap, {}, "Working…"},
      {Phase::cooling, BenchAutoPhase::waitingForSwap, {}, "Waiting for unit at its new IP"},
      {Phase::cooling, BenchAutoPhase::waitingForSwap, QString(), "Waiting for unit at its new IP"},
      {Phase::cooling, BenchAutoPhase::waitingForSwap, QStringLiteral("192.168.168.60"),
       "→ 192.168.168.60 · waiting at new IP"},
      {Phase::settling, BenchAutoPhase::polling, {}, "Settling before next unit…"},
  };
  for (const Case& k : cases) {
    BenchRoleTrackView view{DeviceRole::decoder, QStringLiteral("192.168.168.56"), k.phase, k.coolingIp};
    EXPECT_EQ(view.statusLabel(k.autoPhase), QString::fromUtf8(k.label)) << k.label;
  }
}

}  // namespace
}  // namespace bench_status_types_test
}  // namespace brelo::avbp
