#pragma once
// Texts of the command editor, each in one place.
namespace brelo::kx7::cmdform_texts {

inline constexpr char kTitleNew[] = "New Command";
inline constexpr char kTitleEdit[] = "Edit Command";
inline constexpr char kTitleBatchPrefix[] = "Batch edit (";
inline constexpr char kTitleBatchSuffix[] = " commands)";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kSave[] = "Save";
inline constexpr char kApply[] = "Apply";

// validation
inline constexpr char kEnterName[] = "Please enter a name";
inline constexpr char kTargetRequired[] = "Target IP or URL is required";
inline constexpr char kEnterPayload[] = "Please enter a payload";
inline constexpr char kRemoteHubRequired[] = "Remote Hub is required";
inline constexpr char kEnterPositiveNumber[] = "Enter a positive number";
inline constexpr char kInvalidPort[] = "Enter a port number from 1 to 65535";
inline constexpr char kSelectRemoteHub[] = "Select a Remote Hub";
inline constexpr char kHubNotFound[] = "Selected Remote Hub was not found";
inline constexpr char kHubNoMembers[] = "Hub has no members — add a remote or choose All members";
inline constexpr char kHubNoDefault[] = "Hub has no default member — pick a member or set a hub default";

// batch
inline constexpr char kNoChangesToApply[] = "No changes to apply (all fields are no-change).";
inline constexpr char kStrategyAndPreset[] =
    "Choose either a connection strategy or a TCP preset: the preset sets its own strategy.";
inline constexpr char kApplyBatchTitle[] = "Apply batch changes?";
inline constexpr char kBatchTestingDisabled[] =
    "Testing is disabled in batch edit mode.\n\nAdjust fields on the left, then Save. You will confirm which fields "
    "change before they are applied to all selected commands.";
inline constexpr char kUpdateRemote[] = "Update remote hub / key / scope";
inline constexpr char kUpdateRemoteSubtitle[] = "Off by default so name/target edits do not rewrite remote params";
inline constexpr char kBatchProtocolNote[] =
    "Optional: choose a protocol to edit protocol-specific fields (HTTP/TCP/UDP). Leave protocol as \"-- no change "
    "--\" to keep each command's current protocol.";
inline constexpr char kBatchStrategyNoProtocol[] = "Select a protocol first, or leave protocol unchanged.";
inline constexpr char kBatchStrategyRemote[] = "Remote protocol uses the layout Remote Hub; no TCP/HTTP strategy.";
inline constexpr char kBatchStrategyUdp[] = "UDP has no connection strategy; leave unchanged or pick another protocol.";
inline constexpr char kUnsetNoChangeBatch[] = "Unset = no change (batch)";
inline constexpr char kUdpFrameBatchHelper[] = "No change leaves each command’s frame as-is";

// form labels and helpers
inline constexpr char kName[] = "Name";
inline constexpr char kProtocol[] = "Protocol";
inline constexpr char kPort[] = "Port";
inline constexpr char kDefaultPrefix[] = "Default: ";
inline constexpr char kTarget[] = "Target (IP or URL)";
inline constexpr char kTargetHelperBatchHttp[] =
    "HTTP batch: use host or http://host:port only to keep each command's path (e.g. /keypress/...). Add a path here "
    "to replace the full URL on every command.";
inline constexpr char kTargetHelper[] =
    "IP, hostname, or full URL. Use {{selectedValue}}, {{rowIndex}}, or {{var:variableId}} for dynamic targets "
    "(resolved when a control runs the command).";
inline constexpr char kSelectedValueSnippet[] = "{{selectedValue}}";
inline constexpr char kInsertVariable[] = "Insert variable";
inline constexpr char kInsertVariableLabel[] = "Insert layout variable into target";
inline constexpr char kInsertVariableHelper[] = "Inserts {{var:variableId}} at the cursor in the target field.";
inline constexpr char kRemoteHub[] = "Remote Hub";
inline constexpr char kSelectHub[] = "Select hub";
inline constexpr char kHubPrefix[] = "Hub #";
inline constexpr char kRemoteKey[] = "Remote key";
inline constexpr char kScope[] = "Scope";
inline constexpr char kOneMember[] = "One member";
inline constexpr char kAllMembers[] = "All members";
inline constexpr char kMember[] = "Member (optional if hub has default)";
inline constexpr char kHubDefault[] = "Hub default";
inline constexpr char kRemoteNote[] = "Hub id is saved on the command. Power On requires network reachability.";
inline constexpr char kHttpMethod[] = "HTTP Method";
inline constexpr char kPayloadFormat[] = "Payload Format";
inline constexpr char kUseAdvancedHttp[] = "Use Advanced HTTP Editor";
inline constexpr char kLoadSampleHeaders[] = "Load Sample Headers";
inline constexpr char kHttpRequest[] = "HTTP Request (fetch/curl style)";
inline constexpr char kHttpRequestHelper[] = "Paste fetch() or curl; sync runs when you leave the field";
inline constexpr char kSyncFromRequest[] = "Sync from request";
inline constexpr char kHttpHeaders[] = "HTTP Headers";
inline constexpr char kHttpHeadersHelper[] = "One per line: Name: value. Example: Content-Type: application/json";
inline constexpr char kCookies[] = "Cookies";
inline constexpr char kCookiesHelper[] = "Semicolon-separated. Example: session=abc123; theme=dark";
inline constexpr char kPayloadHex[] = "Payload (Hex)";
inline constexpr char kPayloadString[] = "Payload (String)";
inline constexpr char kPayloadHttpHint[] = "Optional: request body or URL path segment; leave empty if unused";
inline constexpr char kUdpFrame[] = "UDP Frame";
inline constexpr char kUdpFrameHelper[] =
    "Applied after placeholders; mvTp matches the frame other command sources name \"frame=mvtp\"";
inline constexpr char kNone[] = "None";
inline constexpr char kMvtp[] = "mvTp";
inline constexpr char kAppendCrlf[] = "Append CRLF before send";
inline constexpr char kAppendCrlfUdp[] = "Usually off for mvTp (body already ends with LF)";
inline constexpr char kAppendCrlfTcp[] = "Unset = auto for telnet strategies";
inline constexpr char kNoChange[] = "-- no change --";

// transport sections
inline constexpr char kConnectionStrategy[] = "Connection Strategy";
inline constexpr char kSetInAdvancedTcp[] = "Set in Advanced TCP profile";
inline constexpr char kTcpPreset[] = "TCP Preset";
inline constexpr char kTelnetWarning[] =
    "Port 23 usually requires a Telnet strategy (IAC handshake). Raw TCP modes skip negotiation and often fail on "
    "telnet devices.";
inline constexpr char kTelnetWarningAction[] = "Tap to switch to Telnet CLI preset";
inline constexpr char kUseAdvancedTcp[] = "Use Advanced TCP Transport";
inline constexpr char kLoginPrelude[] = "Login prelude";
inline constexpr char kTcpProfileJson[] = "TCP transport profile (JSON v1)";
inline constexpr char kTcpProfileHelper[] = "Edit profile JSON; Sync from profile fills simple fields";
inline constexpr char kSyncFromProfile[] = "Sync from profile";
inline constexpr char kMoreOptions[] = "More options";
inline constexpr char kMoreOptionsSubtitle[] = "CRLF, encoding, prompts, reauth, timeout";
inline constexpr char kPayloadEncoding[] = "Payload encoding";
inline constexpr char kExpectedIndicatorOptional[] = "Expected indicator (optional)";
inline constexpr char kExpectedIndicatorHelper[] =
    "After telnet IAC, wait until received data contains this substring (case-insensitive). Examples: login:, >, #";
inline constexpr char kRequireExpectedIndicator[] = "Require expected indicator";
inline constexpr char kReauthTriggerOptional[] = "Reauth trigger pattern (optional)";
inline constexpr char kReauthTriggerTcpHelper[] = "Substring/regex in received data (e.g. Username:, notAuth)";
inline constexpr char kReadyTimeout[] = "Connection / ready timeout (ms)";
inline constexpr char kReadyTimeoutHelper[] = "Used for telnet ready wait and response checks (500–10000)";
inline constexpr char kGroupConnection[] = "Connection";
inline constexpr char kGroupReady[] = "Ready / prompt";
inline constexpr char kGroupSend[] = "Send";
inline constexpr char kGroupReauth[] = "Reauth";
inline constexpr char kGroupTimeouts[] = "Timeouts";
inline constexpr char kExpectedIndicator[] = "Expected indicator";
inline constexpr char kAppendCrlfShort[] = "Append CRLF";
inline constexpr char kEncoding[] = "Encoding";
inline constexpr char kReauthTriggerShort[] = "Reauth trigger pattern";
inline constexpr char kTcpReauthCommand[] = "Reauth command (optional)";
inline constexpr char kNoneSelected[] = "None selected";
inline constexpr char kTcpReauthHelper[] = "TCP/telnet command to run on auth prompt";
inline constexpr char kNoOtherTcp[] =
    "No other TCP/telnet commands available. Save this command first, then create a login command for reauth.";
inline constexpr char kTcpReauthNote[] =
    "When \"Username:\" (or trigger pattern) is seen, this command runs first (e.g. send guest/guest), then the main "
    "command retries.";
inline constexpr char kHttpReauthTrigger[] = "Reauth Trigger Pattern (optional)";
inline constexpr char kHttpReauthTriggerHelper[] =
    "Regex against response body (e.g. notAuth, logout.*true). Match triggers reauth even on HTTP 200.";
inline constexpr char kHttpReauthCommand[] = "Reauth Command (optional)";
inline constexpr char kBatchHttpReauthCommand[] = "Reauth Command";
inline constexpr char kNoOtherHttp[] =
    "No other HTTP commands available. Save this command first, then create another HTTP command for reauth.";
inline constexpr char kHttpReauthNote[] =
    "If auth fails (401/403 or trigger pattern matches), the reauth command runs first, then this command retries.";
inline constexpr char kRequestOptions[] = "Request options";
inline constexpr char kFollowRedirects[] = "Follow Redirects";
inline constexpr char kFollowRedirectsSubtitle[] = "Auto-follow HTTP redirects";
inline constexpr char kMaxRedirects[] = "Max Redirects";
inline constexpr char kResponseType[] = "Response Type";
inline constexpr char kResponseTypeHelper[] = "Expected response format (use Plain Text/HTML for login pages)";
inline constexpr char kRequestTimeout[] = "Request Timeout (ms)";
inline constexpr char kRequestTimeoutHelper[] = "Increase for slow devices (e.g., 5000)";

// diagnostics
inline constexpr char kLogFailedCurl[] = "Failed to parse curl request";
inline constexpr char kLogAdvancedHttpError[] = "Error parsing advanced HTTP request: ";
inline constexpr char kLogProfileSyncFailed[] = "TcpTransportProfile: sync from advanced JSON failed: ";
inline constexpr char kLogDisplayText[] = "  final displayText: ";
inline constexpr char kErrorConvertingFormat[] = "Error converting format: ";

inline constexpr char kSampleHeaders[] =
    "Content-Type: application/json\nAccept: application/json\nUser-Agent: BreloControl/1.0";

}  // namespace brelo::kx7::cmdform_texts
