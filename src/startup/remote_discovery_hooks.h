#pragma once
// Installs the remote discovery engine behind the add/edit page's Find.
namespace brelo {

void installRemoteDiscovery();

}  // namespace brelo
