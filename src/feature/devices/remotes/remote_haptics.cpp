#include "feature/devices/remotes/remote_haptics.h"

namespace brelo {

namespace {
RemoteHaptics g_none;
RemoteHaptics* g_installed = nullptr;
}  // namespace

RemoteHaptics& RemoteHaptics::current() { return g_installed ? *g_installed : g_none; }
void RemoteHaptics::install(RemoteHaptics* haptics) { g_installed = haptics; }

}  // namespace brelo
