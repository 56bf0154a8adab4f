#pragma once
// The four tunables of the remote hub, kept in the preferences as clamped
// integers and pushed into the controller pool and the member probe.
#include <chrono>

#include <QCoroTask>

namespace brelo {

class RemoteHubSettings {
 public:
  static constexpr int kDefaultConnectTimeoutSec = 30;
  static constexpr int kDefaultSendTimeoutSec = 20;
  static constexpr int kDefaultProbeTimeoutMs = 2500;
  static constexpr int kDefaultProbeFailureThreshold = 2;

  static int connectTimeoutSec;
  static int sendTimeoutSec;
  static int probeTimeoutMs;
  static int probeFailureThreshold;

  static int clampConnectTimeout(int v);
  static int clampSendTimeout(int v);
  static int clampProbeTimeout(int v);
  static int clampProbeFailureThreshold(int v);

  static std::chrono::seconds connectTimeout() { return std::chrono::seconds(connectTimeoutSec); }
  static std::chrono::seconds sendTimeout() { return std::chrono::seconds(sendTimeoutSec); }
  static std::chrono::milliseconds probeTimeout() { return std::chrono::milliseconds(probeTimeoutMs); }

  // Reads the preferences (absent or non-integer: the default), clamps, applies.
  static QCoro::Task<void> load();
  // Clamps the current values, writes them in table order, applies.
  static QCoro::Task<void> save();
  static QCoro::Task<void> resetToDefaults();
  // Pushes the timeouts into the shared pool and the member probe.
  static void apply();
};

}  // namespace brelo
