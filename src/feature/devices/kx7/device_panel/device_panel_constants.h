#pragma once
// The device panel's own texts, keys and sizes.

namespace brelo::kx7 {

inline constexpr const char* kDevicePanelCouldNotConnect = "Could not connect to ";
inline constexpr const char* kDevicePanelOpenFailedLog = "DevicePanelHost.open failed: ";
inline constexpr const char* kDevicePanelReleaseFailedLog = "DevicePanelHost releaseOnClose failed: ";
inline constexpr const char* kDevicePanelNoStackTrace = "(no stack trace)";
inline constexpr const char* kDevicePanelUnavailable = "Device panel is unavailable";
inline constexpr int kDevicePanelUnavailableSeconds = 4;
inline constexpr const char* kDevicePanelNotFoundPrefix = "Device not found (id ";
inline constexpr const char* kDevicePanelNotFoundSuffix = ")";
inline constexpr const char* kDevicePanelNoRemoteUi = "No panel UI for remote kxId ";
inline constexpr const char* kDevicePanelUnsupportedTitle = "Panel not supported";
inline constexpr const char* kDevicePanelUnsupportedKxId = " (kxId ";
inline constexpr const char* kDevicePanelUnsupportedTail =
    ") cannot open in the layout panel yet. Remotes are supported in v1; other products need a DevicePanelAdapter.";
inline constexpr const char* kDevicePanelClose = "Close";
inline constexpr const char* kDevicePanelFailedToOpen = "Failed to open device";
inline constexpr const char* kDevicePanelNavigatorKeyPrefix = "device-panel-nav-";
// The route argument that asks a device page for its compact form.
inline constexpr const char* kDevicePanelEmbeddedArg = "embedded";
// The layout page's key of a device-panel button: this prefix and the component id.
inline constexpr const char* kDevicePanelButtonKeyPrefix = "dpb_";

}  // namespace brelo::kx7
