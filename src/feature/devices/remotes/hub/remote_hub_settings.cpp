#include "feature/devices/remotes/hub/remote_hub_settings.h"

#include <algorithm>

#include <QString>

#include "data/app_data.h"
#include "feature/devices/remotes/hub/remote_controller_pool.h"
#include "feature/devices/remotes/hub/remote_member_reachability.h"

namespace brelo {

namespace {
constexpr const char* kConnectKey = "remote_hub_connect_timeout_sec";
constexpr const char* kSendKey = "remote_hub_send_timeout_sec";
constexpr const char* kProbeKey = "remote_hub_probe_timeout_ms";
constexpr const char* kThresholdKey = "remote_hub_probe_failure_threshold";
}  // namespace

int RemoteHubSettings::connectTimeoutSec = kDefaultConnectTimeoutSec;
int RemoteHubSettings::sendTimeoutSec = kDefaultSendTimeoutSec;
int RemoteHubSettings::probeTimeoutMs = kDefaultProbeTimeoutMs;
int RemoteHubSettings::probeFailureThreshold = kDefaultProbeFailureThreshold;

int RemoteHubSettings::clampConnectTimeout(int v) { return std::clamp(v, 5, 120); }
int RemoteHubSettings::clampSendTimeout(int v) { return std::clamp(v, 5, 60); }
int RemoteHubSettings::clampProbeTimeout(int v) { return std::clamp(v, 500, 10000); }
int RemoteHubSettings::clampProbeFailureThreshold(int v) { return std::clamp(v, 1, 5); }

namespace remote_hub_settings_detail {
QCoro::Task<int> readInt(const char* key, int fallback) {
  const QString prefKey = QString::fromLatin1(key);
  const std::optional<qint64> v = co_await AppData::getInt(prefKey);
  // A value beyond int reads as its nearer bound, which the clamp then takes.
  if (!v) co_return fallback;
  co_return int(std::clamp<qint64>(*v, -1000000, 1000000));
}
QCoro::Task<void> writeInt(const char* key, int value) {
  const QString prefKey = QString::fromLatin1(key);
  co_await AppData::setInt(prefKey, value);
}
}  // namespace remote_hub_settings_detail

QCoro::Task<void> RemoteHubSettings::load() {
  using remote_hub_settings_detail::readInt;
  connectTimeoutSec = clampConnectTimeout(co_await readInt(kConnectKey, kDefaultConnectTimeoutSec));
  sendTimeoutSec = clampSendTimeout(co_await readInt(kSendKey, kDefaultSendTimeoutSec));
  probeTimeoutMs = clampProbeTimeout(co_await readInt(kProbeKey, kDefaultProbeTimeoutMs));
  probeFailureThreshold = clampProbeFailureThreshold(co_await readInt(kThresholdKey, kDefaultProbeFailureThreshold));
  apply();
}

QCoro::Task<void> RemoteHubSettings::save() {
  using remote_hub_settings_detail::writeInt;
  connectTimeoutSec = clampConnectTimeout(connectTimeoutSec);
  sendTimeoutSec = clampSendTimeout(sendTimeoutSec);
  probeTimeoutMs = clampProbeTimeout(probeTimeoutMs);
  probeFailureThreshold = clampProbeFailureThreshold(probeFailureThreshold);
  co_await writeInt(kConnectKey, connectTimeoutSec);
  co_await writeInt(kSendKey, sendTimeoutSec);
  co_await writeInt(kProbeKey, probeTimeoutMs);
  co_await writeInt(kThresholdKey, probeFailureThreshold);
  apply();
}

QCoro::Task<void> RemoteHubSettings::resetToDefaults() {
  connectTimeoutSec = kDefaultConnectTimeoutSec;
  sendTimeoutSec = kDefaultSendTimeoutSec;
  probeTimeoutMs = kDefaultProbeTimeoutMs;
  probeFailureThreshold = kDefaultProbeFailureThreshold;
  co_await save();
}

void RemoteHubSettings::apply() {
  RemoteControllerPool& pool = RemoteControllerPool::instance();
  pool.connectTimeout = connectTimeout();
  pool.sendTimeout = sendTimeout();
  RemoteMemberReachability::probeTimeout = probeTimeout();
}

}  // namespace brelo
