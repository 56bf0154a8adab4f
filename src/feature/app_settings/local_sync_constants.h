#pragma once
// Texts of the local sync page and its incoming-sync confirmation.
namespace brelo::local_sync_text {

inline constexpr const char* kRoute = "/LocalSyncPage";
inline constexpr const char* kTitle = "Sync to other local device";

inline constexpr const char* kPolicySection = "Device policy";
inline constexpr const char* kMergeBehavior = "Merge behavior";
inline constexpr const char* kPolicyAuto = "Auto";
inline constexpr const char* kPolicyUpsert = "Upsert (keep other devices)";
inline constexpr const char* kPolicyReplace = "Replace entire device list";
inline constexpr const char* kPolicyInsert = "Insert only (skip matches)";

inline constexpr const char* kScopeAll = "All devices";
inline constexpr const char* kScopeSingle = "Single device";
inline constexpr const char* kScopeSelected = "Selected devices";
inline constexpr const char* kFormatModern = "Modern format";
inline constexpr const char* kFormatLegacy = "Legacy-compatible";

inline constexpr const char* kTroubleshootingTitle = "Troubleshooting local sync";
inline constexpr const char* kHelpLan =
    "Both devices must be on the same LAN. The receiver must tap Start receiving before the sender scans.";
inline constexpr const char* kHelpFirewall = "Firewall: allow UDP port 8082 (discovery) and HTTP port %1 (sync payload).";
inline constexpr const char* kHelpWindows =
    "Windows: Wi\u2011Fi IP detection may fail when on Ethernet \u2014 use Copy diagnostics or enter the PC IP manually.";
inline constexpr const char* kHelpIos = "iOS: grant Local Network permission when prompted.";
// The records carry device passwords and the sync endpoint is plain HTTP.
inline constexpr const char* kPasswordWarning =
    "Device passwords travel unencrypted: send and receive only on a network you trust.";

inline constexpr const char* kSendTitle = "Send to another device";
inline constexpr const char* kSend = "Send";
inline constexpr const char* kSending = "Sending\u2026";
inline constexpr const char* kDeviceScope = "Device scope";
inline constexpr const char* kChooseDevice = "Choose device";
inline constexpr const char* kSelect = "Select";
inline constexpr const char* kPayloadFormat = "Payload format";
inline constexpr const char* kRecipientIp = "Recipient IP";
inline constexpr const char* kRecipientHint = "192.168.1.100";
inline constexpr const char* kPort = "Port";
inline constexpr const char* kPortHint = "8081";
inline constexpr const char* kNearby = "Nearby recipients";
inline constexpr const char* kRefresh = "Refresh";
inline constexpr const char* kScanFailed = "Scan failed: ";
inline constexpr const char* kTapToFill = "Tap to fill recipient";
// A reply that announced another address than the one it came from.
inline constexpr const char* kSourceMismatch = " \u2014 reply came from %1";
inline constexpr const char* kListening = "Listening for recipients\u2026";
inline constexpr const char* kNoRecipients =
    "No recipients found. On the PC: tap Start receiving, allow firewall for UDP 8082 and HTTP sync port, same "
    "Wi\u2011Fi/subnet. Enter IP manually below if needed.";

inline constexpr const char* kSummaryAll = "All devices (%1)";
inline constexpr const char* kSummarySelected = "Selected devices (%1)";
inline constexpr const char* kSummaryNoSingle = "No single device selected";
inline constexpr const char* kSummarySingle = "Single: %1";
inline constexpr const char* kSummaryUnavailable = "Selected device unavailable";

inline constexpr const char* kReceiveTitle = "Receive on this device";
inline constexpr const char* kThisDeviceIp = "This device IP: ";
inline constexpr const char* kLoadingIp = "\u2026";
inline constexpr const char* kNoIpDash = "\u2014";
inline constexpr const char* kAlsoDetected = "Also detected: ";
inline constexpr const char* kUnableToGetIp = "Unable to get IP";
inline constexpr const char* kNoIpHelp =
    "Could not detect a local IP. Use manual recipient IP when sending, or check network adapter / VPN settings.";
inline constexpr const char* kRefreshIp = "Refresh IP";
inline constexpr const char* kCopyDiagnostics = "Copy diagnostics";
inline constexpr const char* kMcpActive =
    "Receive is active via MCP on port %1. Stop it with sync_receive_stop before starting from this page.";
inline constexpr const char* kStartReceiving = "Start receiving";
inline constexpr const char* kStopReceiving = "Stop receiving";
inline constexpr const char* kMcpSuffix = " (MCP)";

inline constexpr const char* kSelectDialogTitle = "Select devices to send";
inline constexpr const char* kSelectAll = "Select all";
inline constexpr const char* kClear = "Clear";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kApply = "Apply";

// Incoming-sync confirmation.
inline constexpr const char* kIncomingTitle = "Incoming device sync";
inline constexpr const char* kIncomingText = "%1 wants to send %2 device record(s) to this device.";
inline constexpr const char* kIncomingOperation = "They will be applied as: %1.";
// The name is whatever the sender wrote; the address beside it is the one
// the request came from.
inline constexpr const char* kIncomingSenderName = "Sender name: %1 (sent from %2)";
inline constexpr const char* kIncomingExpires = "Not answered within %1 s, the sync is declined.";
inline constexpr const char* kDecline = "Decline";
inline constexpr const char* kApplySync = "Apply";
inline constexpr const char* kDeclined = "Sync declined on the receiving device.";
inline constexpr const char* kBusy = "busy";

// Messages.
inline constexpr const char* kMcpAlready =
    "Receive already running via MCP on port %1. Stop it with sync_receive_stop first.";
inline constexpr const char* kReceivingStopped = "Receiving stopped.";
inline constexpr const char* kInvalidPort = "Invalid port.";
inline constexpr const char* kAlreadyOnPort = "Receive already on %1 (this app). Stop it first to use %2.";
inline constexpr const char* kFailedToStart = "Failed to start receiving server.";
inline constexpr const char* kAlreadyOwner = "Receive already running (owner: %1%2). Stop it there first.";
inline constexpr const char* kEnterRecipient = "Enter recipient IP address.";
inline constexpr const char* kInvalidRecipient = "Enter the recipient as an IPv4 address, such as 192.168.1.100.";
inline constexpr const char* kNoDevicesToSend = "No devices selected to send.";
inline constexpr const char* kSentOk = "Config sent successfully.";
// Followed by the receiving device's answer with its counts.
inline constexpr const char* kSentInPart = "Config sent; the receiving device could not apply all of it: ";
inline constexpr const char* kSendFailed = "Send failed: ";
// The receiver answers 400 when its user declined the sync or it refused to apply it.
inline constexpr const char* kSendDeclined =
    "Send failed: the receiving device did not accept the sync (its user declined it, or it could not apply it). "
    "Check the receiving device, then send again.";
// Followed by what the receiving device answered.
inline constexpr const char* kSendRefusedBy = "Send failed: the receiving device did not accept the sync: ";
inline constexpr const char* kDiagnosticsCopied = "Diagnostics copied to clipboard.";

}  // namespace brelo::local_sync_text
