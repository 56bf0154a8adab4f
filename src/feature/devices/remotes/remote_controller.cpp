#include "feature/devices/remotes/remote_controller.h"

#include <array>

namespace brelo {

namespace {
constexpr std::array<const char*, 5> kConnectionStateNames = {"idle", "connecting", "awaitingTvApproval", "ready",
                                                             "failed"};
constexpr const char* kConnectionStateEnumName = "RemoteConnectionState.";
}  // namespace

QString remoteConnectionStateName(RemoteConnectionState state) {
  return QString::fromLatin1(kConnectionStateNames.at(static_cast<size_t>(state)));
}

QString remoteConnectionStateText(RemoteConnectionState state) {
  return QLatin1String(kConnectionStateEnumName) + remoteConnectionStateName(state);
}

}  // namespace brelo
