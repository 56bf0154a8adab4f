#pragma once
// Wires the stores that sit above the device store into its record changes.

namespace brelo {

// Installs the device store's hooks: the remote hub and the layout store
// react to deletes, the hub names its members for the home order. Safe to
// call again.
void installDeviceStoreHooks();

}  // namespace brelo
