#include "startup/remote_discovery_hooks.h"

#include <memory>

#include "feature/devices/kx204/vi794_channel_input.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "feature/devices/remotes/appletv/apple_tv_discovery.h"
#include "feature/devices/remotes/discovery/remote_brand_discovery.h"
#include "feature/devices/remotes/tcl/tcl_lan_discovery.h"

namespace brelo {

void installRemoteDiscovery() {
  // The decoder channel of a stored record lives with the add/edit page's
  // record helpers, above the remote framework; it is handed down here.
  RemoteBrandDiscovery::setFactory([] {
    RemoteDiscoveryOptions options;
    options.decoderChannelOf = &Vi794ScenePersistence::decoderChannelOf;
    options.tclDiscovery = [] { return std::make_unique<TclLanBroadcastDiscovery>(); };
    options.appleTvDiscovery = [] { return std::make_unique<appletv::AppleTvDiscovery>(); };
    return std::make_unique<RemoteBrandDiscovery>(options);
  });
}

}  // namespace brelo
