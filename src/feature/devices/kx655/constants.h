#pragma once
// KX-655 multi-switch matrix: request paths, reply keys, kind texts and log
// texts, each in one place.
#include <chrono>

#include "feature/devices/local_model/client.h"
#include "feature/devices/local_model/switch_cgi_forms.h"
#include "feature/devices/local_model/switch_cgi_login.h"
#include "feature/devices/local_model/switch_login_form.h"

namespace brelo::kx655 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX655"};

inline constexpr const char* kModelId24 = "655";  // 24 ports per switch; any other id has 48
inline constexpr int kPorts24 = 24;
inline constexpr int kPorts48 = 48;
inline constexpr int kPresetCount = 9;
// Presets 1..8 mirror the switch; 9 is the running routing.
inline constexpr int kParsedPresets = 8;
// The low routing word covers port numbers 0-31, the high one 32 and up.
inline constexpr int kLowWordBits = 32;
// A switch with more output records than this sends its high routing word.
inline constexpr int kHighWordOutputs = 24;
inline constexpr int kAdminPriv = 15;
inline constexpr std::chrono::milliseconds kRoutingPause{1000};
inline constexpr std::chrono::milliseconds kOwnAddressPause{500};
inline constexpr std::chrono::milliseconds kPortEditTimeout{4000};

namespace paths {
inline constexpr const char* kLogout = kSwitchLogoutPath;
inline constexpr const char* kLoginQuery = kSwitchLoginQueryPath;
inline constexpr const char* kLoginAuth = kSwitchLoginAuthPath;
inline constexpr const char* kRoutingVlan = "/cgi/get.cgi?cmd=hdmi_hdmiportVlan";
inline constexpr const char* kPortList = "/cgi/get.cgi?cmd=hdmi_hdmiport";
inline constexpr const char* kPanelInfo = "/cgi/get.cgi?cmd=panel_info";
inline constexpr const char* kPresetPrefix = "/cgi/get.cgi?cmd=hdmi_hdmiPresets&selPreset=";
inline constexpr const char* kAccounts = "/cgi/get.cgi?cmd=sys_acct";
// The routing write keeps its mode snapshots under kRoutingVlan + kModeSuffix + M.
inline constexpr const char* kModeSuffix = "&mode=";
}  // namespace paths

// Commands of the write script ("/cgi/set.cgi?cmd=<command>").
namespace commands {
inline constexpr const char* kRoutingEdit = "hdmi_hdmiportVlanEdit";
inline constexpr const char* kPresetRename = "hdmi_hdmiPresetRename";
inline constexpr const char* kPortEdit = "hdmi_hdmiportEdit";
inline constexpr const char* kAccountAdd = switch_cgi::kAccountAddCommand;
inline constexpr const char* kAccountEdit = switch_cgi::kAccountEditCommand;
inline constexpr const char* kAccountDelete = switch_cgi::kAccountDeleteCommand;
inline constexpr const char* kReboot = switch_cgi::kRebootCommand;
}  // namespace commands

namespace actions {
inline constexpr const char* kAdd = switch_cgi::kAccountActionAdd;
inline constexpr const char* kEdit = switch_cgi::kAccountActionEdit;
inline constexpr const char* kDelete = switch_cgi::kAccountActionDelete;
}  // namespace actions

namespace keys {
inline constexpr const char* kOptions = "options";
inline constexpr const char* kStreams = "streams";
inline constexpr const char* kSwitches = "switches";
inline constexpr const char* kSwitchId = "switchId";
inline constexpr const char* kIpaddr = "ipaddr";
inline constexpr const char* kAlias = "alias";
inline constexpr const char* kModel = "model";
inline constexpr const char* kPortCount = "portCount";
inline constexpr const char* kSwitchCount = "switchCount";
inline constexpr const char* kShowAll = "showAll";
inline constexpr const char* kFilterMode = "filterMode";
inline constexpr const char* kFilterInputs = "filterInputs";
inline constexpr const char* kFilterOutputs = "filterOutputs";
inline constexpr const char* kFilterSwitch = "filterSwitch";
inline constexpr const char* kPrivilege = "privilege";
inline constexpr const char* kModeNames = "modeNames";
inline constexpr const char* kData = "data";
inline constexpr const char* kReason = "reason";
inline constexpr const char* kNotAuth = "notAuth";
inline constexpr const char* kModulus = "modulus";
inline constexpr const char* kMode = "mode";
inline constexpr const char* kActiveMode = "activemode";
inline constexpr const char* kSelPreset = "selPreset";
inline constexpr const char* kInputs = "inputs";
inline constexpr const char* kOutputs = "outputs";
inline constexpr const char* kPresets = "presets";
inline constexpr const char* kPorts = "ports";
inline constexpr const char* kInPort = "inPort";
inline constexpr const char* kOutPort = "outPort";
inline constexpr const char* kInput = "input";
inline constexpr const char* kOutmap = "outmap";
inline constexpr const char* kOutmap2 = "outmap2";
inline constexpr const char* kDescp = "descp";
inline constexpr const char* kModetype = "modetype";
inline constexpr const char* kShow = "show";
inline constexpr const char* kStreamUrl = "streamUrl";
inline constexpr const char* kLinkup = "linkup";
inline constexpr const char* kAutoNego = "autoNego";
inline constexpr const char* kUsers = "users";
inline constexpr const char* kUser = "user";
inline constexpr const char* kPriv = "priv";
inline constexpr const char* kVal = "val";
inline constexpr const char* kName = "name";
inline constexpr const char* kStreamPrefix = "input_";
}  // namespace keys

// The port list's kind texts and the kinds they stand for.
namespace kinds = switch_cgi::port_kinds;

inline constexpr const char* kPrivilegeAdmin = "admin";
inline constexpr const char* kPrivilegeUser = "user";
// Account names that mark the switch's account scheme.
namespace schemes {
inline constexpr const char* kSingle = "adminSingleAccount";
inline constexpr const char* kMulti = "adminMultiAccount";
inline constexpr const char* kCustom = "userCustomAccount";
inline constexpr const char* kNone = "none";
inline constexpr const char* kAdminSuffix = "_admin";
}  // namespace schemes

inline constexpr const char* kModelName = "KX-655";
inline constexpr const char* kFirstAlias = "Switch1";
inline constexpr const char* kCurrentPresetName = "Current";
inline constexpr const char* kPresetNamePrefix = "Preset";

namespace logs {
inline constexpr const char* kName = "KX655";
inline constexpr const char* kDemoSkip = "KX655: Demo mode - skipping network calls, updating lists";
inline constexpr const char* kDemoListsUpdated = "KX655: Demo mode lists updated - inputList: ";
inline constexpr const char* kGetAllSettingsFor = "getAllSettings for switch ";
inline constexpr const char* kAuthRequired = "Authentication required for switch ";
inline constexpr const char* kAuthRequiredTail = ", attempting login...";
inline constexpr const char* kRetryLoggedIn = "Successfully logged into switch ";
inline constexpr const char* kRetryLoggedInTail = ", retrying getAllSettings...";
inline constexpr const char* kRetryLoginFailed = "Failed to login to switch ";
inline constexpr const char* kFetchError = "Error fetching data for switch ";
inline constexpr const char* kAfterLogin = " after login";
inline constexpr const char* kMigrating = "Migrating KX-655 from old portnamelist format to standard format";
inline constexpr const char* kLegacy = "Converting legacy KX655 settings to multi-switch format";
inline constexpr const char* kNoSavedSettings = "No saved settings found";
inline constexpr const char* kInitError = "Settings initialization error: ";
inline constexpr const char* kPortsLoaded = "KX655: Loaded ports from portnamelist with ";
inline constexpr const char* kPortsLoadError = "KX655: Error loading ports from portnamelist: ";
inline constexpr const char* kInitComplete = "KX655: Device initialization complete, ports count: ";
inline constexpr const char* kNoPrimary = "No primary switch data available for preset parsing";
inline constexpr const char* kPrivilegeChange = "checkUserOperationMode: Changing privilege level from ";
inline constexpr const char* kSwitchNotFound = "Switch %1 not found in settings";
inline constexpr const char* kNoVlan = "Switch %1 does not have hdmi_hdmiportVlan data";
inline constexpr const char* kNoRoutingData = "Switch %1 does not have required data for routing";
inline constexpr const char* kRoutingSent = "Successfully sent routing to switch %1 at %2";
inline constexpr const char* kRoutingFailed = "Failed to send routing to switch %1 at %2";
inline constexpr const char* kNoConnections = "Switch %1 has no connections, skipping routing command";
inline constexpr const char* kNoLocalIndex = "Could not calculate local port index for global port %1 in switch %2";
inline constexpr const char* kBadAddress = "KX655: the device address is not a dotted IPv4 address: ";
inline constexpr const char* kPostSetting = "postSetting: ";
inline constexpr const char* kPreviousMode = "previous mode for switch %1: %2";
inline constexpr const char* kNewMode = "new mode: %1 applied to all switches";
inline constexpr const char* kPresetNamesAll = "remoteSetPresetNames for all switches";
inline constexpr const char* kPresetNamesApply = "apply from modes to all switches";
inline constexpr const char* kPresetNamesSkip = "Skipping preset names for switch %1 (demo mode or invalid IP)";
inline constexpr const char* kPresetNamesFor = "Setting preset names for switch %1 at %2";
inline constexpr const char* kPresetNameFailed = "Failed to set preset name for switch %1: %2";
inline constexpr const char* kNoSwitchId = "Port %1 does not have a switch ID";
inline constexpr const char* kSetPortMode = "setPortMode for switch %1 at %2: %3";
inline constexpr const char* kRebootSkip = "Skipping reboot for switch %1 (demo mode or invalid IP)";
inline constexpr const char* kRebooting = "Rebooting switch %1 at %2";
inline constexpr const char* kRebootSent = "Reboot command sent to switch %1";
inline constexpr const char* kRebootFailed = "Failed to reboot switch %1: %2";
}  // namespace logs

namespace texts {
// Shown when the record's address can be neither polled nor run as demo.
inline constexpr const char* kBadAddress = "Invalid IP address";
inline constexpr const char* kSending = "Sending command...";
inline constexpr const char* kSentToAll = "Command sent to all switches";
inline constexpr const char* kPortNotFound = "Port not found in any switch";
inline constexpr const char* kSwitchNotFound = "Switch not found";
// A write asked for before the first poll finished.
inline constexpr const char* kNotLoadedYet = "Switch status not read yet - please try again";
inline constexpr const char* kChangeFailed = "Change failed";
}  // namespace texts

}  // namespace brelo::kx655
