#pragma once
// Texts, keys and defaults of the add and edit pages and the user-lock editor.
#include "common/address_texts.h"
#include "data/app_data.h"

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
inline constexpr const char* kInvalidIp = kInvalidIpAddress;
inline constexpr const char* kIpUsedBy = "IP already used by ";
inline constexpr const char* kControlCharacters = "Remove control characters from the name.";

// Messages.
inline constexpr const char* kSaving = "Saving...";
inline constexpr const char* kSaveFailed = "Failed to save device.";
inline constexpr const char* kConnecting = "Connecting...";
inline constexpr const char* kConnected = "Device connected.";
inline constexpr const char* kTestCancel = "Cancel";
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

inline constexpr const char* kDefaultPasswordKey = AppDataKeys::kDefaultDevicePassword;
inline constexpr const char* kDefaultPasswordFallback = AppDataKeys::kDefaultDevicePasswordFallback;
inline constexpr const char* kDefaultUsername = "admin";

// Reachability check of "Test".
inline constexpr int kTestOverlaySeconds = 10;
inline constexpr int kTestAttempts = 2;
inline constexpr int kReachTimeoutMs = 1500;
inline constexpr int kTestSettleMs = 1000;

// Finding remotes on the LAN.
inline constexpr const char* kFindPrefix = "Find ";
inline constexpr const char* kFindSuffix = " on this network";
inline constexpr const char* kFindOnNetwork = "Find on network";
inline constexpr const char* kFind = "Find";
inline constexpr const char* kScanning = "Scanning\u2026";
inline constexpr const char* kSeedStatus = "Showing recent and already-added devices. Tap Find to refresh.";
inline constexpr const char* kFindStatus = "Checking recent devices, then scanning the LAN\u2026";
inline constexpr const char* kMergedStatus = "Merged LAN scan with recent/saved devices.";
inline constexpr const char* kCachedStatus = "Showing cached/saved devices from before the scan.";
inline constexpr const char* kNoneFoundPrefix = "No ";
inline constexpr const char* kNoneFoundSuffix = " found. Check Wi\u2011Fi / mobile control settings, or enter the IP.";
inline constexpr const char* kDiscoveryFailed = "Discovery failed: ";
inline constexpr const char* kTapNew = "Tap a new device to fill IP and name";
inline constexpr const char* kTapAny = "Tap a device to fill IP and name";
inline constexpr const char* kAlreadyInAppPrefix = "Already in the app as \u201c";
inline constexpr const char* kAlreadyInAppSuffix = "\u201d. Open it from Home to edit \u2014 Save would reject a duplicate IP.";
inline constexpr const char* kSelectedPrefix = "Selected ";
inline constexpr const char* kInApp = "In app";

// The decoder unit's "Advanced" actions.
inline constexpr const char* kAdvanced = "Advanced";
inline constexpr const char* kEnableStreaming = "Enable streaming";
inline constexpr const char* kEnablingStreaming = "Enabling streaming\u2026";
inline constexpr const char* kResetReclaim = "Reset & reclaim";
inline constexpr const char* kResetting = "Resetting\u2026";
inline constexpr const char* kFactoryAddress = "192.168.0.200";
inline constexpr const char* kUnitNameFallback = "Decoder";
inline constexpr const char* kNeedDecoderIp = "Enter a valid decoder IP first.";
inline constexpr const char* kNeedChannel = "Enter decoder channel / MAC first.";
inline constexpr const char* kStreamingNotConfirmed =
    "Streaming not confirmed. Check the network interface, then try again \u2014 or Reset & reclaim if another "
    "controller owns the unit.";
inline constexpr const char* kStreamingReady = "Streaming ready. Open the device and Apply.";
inline constexpr const char* kStreamingReadyWith = "Streaming ready \u00b7 %1. Open the device and Apply.";
inline constexpr const char* kStreamingFailed = "Could not enable streaming: ";
inline constexpr const char* kClaimTitle = "Claim factory unit?";
inline constexpr const char* kClaimText =
    "This unit is still at the factory address (%1). It will be assigned the IP in the form and prepared for "
    "streaming.";
inline constexpr const char* kClaimButton = "Claim";
inline constexpr const char* kReclaimTitle = "Reset & reclaim?";
inline constexpr const char* kReclaimText =
    "Resets %1, keeps the same IP, and prepares streaming. The display goes dark briefly. Continue?";
inline constexpr const char* kReclaimButton = "Reset";
inline constexpr const char* kReclaimNotConfirmed =
    "Unit at %1, but streaming was not confirmed. Check the network interface, then try Enable streaming.";
inline constexpr const char* kReclaimReady = "Ready at %1. Open the device and Apply.";
inline constexpr const char* kReclaimReadyWith = "Ready at %1 \u00b7 %2. Open the device and Apply.";
inline constexpr const char* kReclaimFailed = "Reset & reclaim failed: ";

}  // namespace brelo::add_edit_text
