#pragma once
// Texts, keys and defaults of the add and edit pages and the user-lock editor.
namespace brelo::add_edit_text {

// Route arguments and modes.
inline constexpr const char* kModeAdd = "add";
inline constexpr const char* kModeEdit = "edit";
inline constexpr const char* kReturnToCaller = "returnToCaller";
inline constexpr const char* kHomeRoute = "/";

// Field labels.
inline constexpr const char* kDisplayName = "Display Name";
inline constexpr const char* kIpAddress = "IP Address";
inline constexpr const char* kUsername = "Username";
inline constexpr const char* kPassword = "Password";
inline constexpr const char* kWebUrl = "Web URL";
inline constexpr const char* kWebUrlHint = "https://192.168.1.50/admin";
inline constexpr const char* kRemoteIpHint = "192.168.1.50";
inline constexpr const char* kRemoteHub = "Remote Hub";
inline constexpr const char* kNone = "None";
inline constexpr const char* kHubNumber = "Hub #";

// Footer and app bar.
inline constexpr const char* kResetAppData = "Reset App Data";
inline constexpr const char* kHelp = "Help";
inline constexpr const char* kTest = "Test";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kUserLock = "User Lock";
inline constexpr const char* kDeleteDevice = "Delete device";

// Validation.
inline constexpr const char* kRequired = "Required";
inline constexpr const char* kNameExists = "This name already exists.";
inline constexpr const char* kInvalidIp = "Invalid IP address.";
inline constexpr const char* kIpUsedBy = "IP already used by ";
inline constexpr const char* kControlCharacters = "Remove control characters from the name.";

// Messages.
inline constexpr const char* kSaving = "Saving...";
inline constexpr const char* kSaveFailed = "Failed to save device.";
inline constexpr const char* kConnecting = "Connecting...";
inline constexpr const char* kConnected = "Device connected.";
inline constexpr const char* kLockedDelete = "Deactivate User Lock to delete this device.";
inline constexpr const char* kLockedReset = "Deactivate User Lock to reset local app data.";
inline constexpr const char* kAskDelete = "Are you sure you want to delete this device?";
inline constexpr const char* kAskReset = "Are you sure you want to reset local app data?";
inline constexpr const char* kResetDone = "Local app data reset.";
inline constexpr const char* kResetFailed = "Failed to reset local app data.";
inline constexpr const char* kAskDeleteDante = "Delete this Dante controller entry?";
inline constexpr const char* kAskDeleteHub =
    "Delete this Remote Hub? Managed remotes stay in the app and reappear on Home.";

// Unlock dialog.
inline constexpr const char* kUnlockText = "Please enter the password to view advanced settings.";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kContinue = "Continue";
inline constexpr const char* kIncorrectPassword = "Incorrect password";

// Dante and hub pages.
inline constexpr const char* kDanteInfo =
    "Experimental Dante control plane (Option A): Devices tab for mDNS discovery and manual add; Routing tab for "
    "RX\u2190TX subscribe/clear. Not Audinate-authorized \u2014 verify patches in Dante Controller. Same LAN required; "
    "desktop is the most reliable target.";
inline constexpr const char* kHubNote =
    "Claimed remotes are managed by this hub and hidden from Home. Star a remote to set it as the primary default.";

// Debug lines of Reset App Data; the page kinds put their own prefix first.
inline constexpr const char* kResetLogPlain = "Reset App Data: ";
inline constexpr const char* kResetLogNoIp = "Reset App Data (NoIP): ";
inline constexpr const char* kResetLogLayout = "Reset App Data (Layout): ";

// The setting that prefills the password of new records whose product logs
// in, and its value when it was never set.
inline constexpr const char* kDefaultPasswordKey = "default_device_password";
inline constexpr const char* kDefaultPasswordFallback = "tewpo";
inline constexpr const char* kDefaultUsername = "admin";

// Reachability check of "Test".
inline constexpr int kTestOverlaySeconds = 10;
inline constexpr int kTestAttempts = 2;
inline constexpr int kReachTimeoutMs = 1500;
inline constexpr int kTestSettleMs = 1000;
inline constexpr int kDefaultReachPort = 80;

}  // namespace brelo::add_edit_text
