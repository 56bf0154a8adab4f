#pragma once
// KX-519/KX-765 switch: request paths, reply keys, role texts and the texts
// the user reads, each in one place.
#include <array>
#include <chrono>

#include "feature/devices/local_model/client.h"
#include "feature/devices/local_model/switch_cgi_forms.h"
#include "feature/devices/local_model/switch_cgi_login.h"
#include "feature/devices/local_model/switch_login_form.h"

namespace brelo::kx519 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX519", "/MainPageKX765"};

inline constexpr const char* kModelId24 = "519";  // 24 ports; any other id has 48
inline constexpr int kPorts24 = 24;
inline constexpr int kPorts48 = 48;
inline constexpr int kModeCount = 4;
// The low routing word covers port indexes 0-31, the high one 32 and up.
inline constexpr int kLowWordBits = 32;
inline constexpr int kMaxAccounts = 7;

namespace paths {
inline constexpr const char* kLoginQuery = kSwitchLoginQueryPath;
inline constexpr const char* kLoginAuth = kSwitchLoginAuthPath;
inline constexpr const char* kLogout = kSwitchLogoutPath;
inline constexpr const char* kGetPrefix = switch_cgi::kGetPrefix;
inline constexpr const char* kSetPrefix = switch_cgi::kSetPrefix;
inline constexpr const char* kRoutingVlan = "/cgi/get.cgi?cmd=port_hdmiportVlan";
inline constexpr const char* kPortRoles = "/cgi/get.cgi?cmd=port_hdmiport";
inline constexpr const char* kPanelInfo = "/cgi/get.cgi?cmd=panel_info";
inline constexpr const char* kAccounts = "/cgi/get.cgi?cmd=sys_acct";
inline constexpr const char* kModeSuffix = "&mode=";
}  // namespace paths

// Commands of the write script ("/cgi/set.cgi?cmd=<command>").
namespace commands {
inline constexpr const char* kRoutingEdit = "port_hdmiportVlanEdit";
inline constexpr const char* kPortEdit = "port_hdmiportEdit";
inline constexpr const char* kAccountAdd = switch_cgi::kAccountAddCommand;
inline constexpr const char* kAccountEdit = switch_cgi::kAccountEditCommand;
inline constexpr const char* kAccountDelete = switch_cgi::kAccountDeleteCommand;
inline constexpr const char* kReboot = switch_cgi::kRebootCommand;
}  // namespace commands

// Form framing of every write.
using switch_cgi::kFormEnd;
using switch_cgi::kFormStart;
using switch_cgi::kRebootMember;

namespace keys {
inline constexpr const char* kOptions = "options";
inline constexpr const char* kData = "data";
inline constexpr const char* kReason = "reason";
inline constexpr const char* kNotAuth = "notAuth";
inline constexpr const char* kShowAll = "showAll";
inline constexpr const char* kFilterMode = "filterMode";
inline constexpr const char* kModeNames = "modeNames";
inline constexpr const char* kPrivilege = "privilege";
inline constexpr const char* kMode = "mode";
inline constexpr const char* kActiveMode = "activemode";
inline constexpr const char* kInputs = "inputs";
inline constexpr const char* kOutputs = "outputs";
inline constexpr const char* kModes = "modes";
inline constexpr const char* kVal = "val";
inline constexpr const char* kName = "name";
inline constexpr const char* kInPort = "inPort";
inline constexpr const char* kOutPort = "outPort";
inline constexpr const char* kDescp = "descp";
inline constexpr const char* kOutmap = "outmap";
inline constexpr const char* kOutmap2 = "outmap2";
inline constexpr const char* kInput = "input";
inline constexpr const char* kPorts = "ports";
inline constexpr const char* kModetype = "modetype";
inline constexpr const char* kAutoNego = "autoNego";
inline constexpr const char* kLinkup = "linkup";
inline constexpr const char* kUsers = "users";
inline constexpr const char* kUser = "user";
inline constexpr const char* kPriv = "priv";
inline constexpr const char* kModulus = "modulus";
inline constexpr const char* kSettings = "settings";
}  // namespace keys

// Port roles: the switch's texts and the driver's names for them.
namespace roles = switch_cgi::port_kinds;

inline constexpr const char* kFilterAll = "All";
inline constexpr const char* kPrivilegeAdmin = "admin";
inline constexpr const char* kPrivilegeUser = "user";
inline constexpr int kPrivAdmin = 15;
inline constexpr int kPrivUser = 1;
inline constexpr const char* kAdminUser = "admin";
inline constexpr const char* kPlainUser = "user";
inline constexpr const char* kCustomModeName = "Custom";
inline constexpr const char* kPortPrefix = "P";

// Account schemes the switch marks in its account list.
namespace schemes {
inline constexpr const char* kNone = "none";
inline constexpr const char* kAdminSingle = "adminSingleAccount";
inline constexpr const char* kAdminMulti = "adminMultiAccount";
inline constexpr const char* kUserCustom = "userCustomAccount";
inline constexpr const char* kAdminSuffix = "_admin";
}  // namespace schemes

namespace actions {
inline constexpr const char* kAdd = switch_cgi::kAccountActionAdd;
inline constexpr const char* kEdit = switch_cgi::kAccountActionEdit;
inline constexpr const char* kDelete = switch_cgi::kAccountActionDelete;
}  // namespace actions

// Texts the user reads.
namespace texts {
inline constexpr const char* kChangeFailed = "Change failed";
// A write asked for before the switch's state was read once.
inline constexpr const char* kNotLoadedYet = "Switch status not read yet - please try again";
inline constexpr const char* kPleaseEnterName = "Please enter a name";
inline constexpr const char* kPleaseEnterPassword = "Please enter a password";
inline constexpr const char* kUserExists = "User already exists";
inline constexpr const char* kMaxUsers = "Maximum number of users reached";
inline constexpr const char* kNoActivePorts = "No active ports";
inline constexpr const char* kChangeSuccessful = "Change successful";
inline constexpr const char* kPortNamesResetFor = "Port names reset for ";
inline constexpr const char* kRebootConfirm = "Are you sure you want to reboot?";
inline constexpr const char* kRebooting = "Rebooting ";
inline constexpr const char* kRebootFailed = "Reboot failed";
inline constexpr const char* kResetConfirm = "Continue to reset port names";
// The pages.
inline constexpr const char* kTabOperation = "Operation";
inline constexpr const char* kTabInputs = "Inputs";
inline constexpr const char* kTabOutputs = "Outputs";
inline constexpr const char* kTabStatus = "Status";
inline constexpr const char* kSelectInput = "Select Input";
inline constexpr const char* kSelectOutput = "Select Output";
inline constexpr const char* kSelectOutputs = "Select Outputs";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kNoneConnected = "---";
inline constexpr const char* kConnectedSeparator = ", ";
inline constexpr const char* kDisconnectTip = "Disconnect the picked outputs";
inline constexpr const char* kSelectAllTip = "Pick all outputs";
inline constexpr const char* kMenuTip = "More";
// The accounts dialogs.
inline constexpr const char* kManageUsers = "Manage Users";
inline constexpr const char* kBack = "Back";
inline constexpr const char* kAddUser = "Add a new user";
inline constexpr const char* kUserDetails = "Enter user details";
inline constexpr const char* kNameLabel = "Name";
inline constexpr const char* kPasswordLabel = "Password";
inline constexpr const char* kPrivilegeLabel = "Privilege";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kSubmit = "Submit";
// The port editor.
inline constexpr const char* kPortSettings = "Port Settings";
inline constexpr const char* kPortHeader = "Port";
inline constexpr const char* kModeHeader = "Mode";
inline constexpr const char* kReset = "Reset";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kPortNamesSaved = "Port names saved";
inline constexpr const char* kForSeparator = " for ";
// The mode aliases dialog.
inline constexpr const char* kEditModeAliases = "Edit Mode Aliases";
}  // namespace texts

// Log texts.
namespace logs {
inline constexpr const char* kName = "KX519";
inline constexpr const char* kNoPortnamelist = "No portnamelist";
inline constexpr const char* kPrivilegeChange = "checkUserOperationMode: Changing privilege level from ";
inline constexpr const char* kPostSetting = "postSetting: ";
inline constexpr const char* kSetPortMode = "setPortMode: ";
inline constexpr const char* kResetPortMode = "reset PortMode: ";
inline constexpr const char* kPreviousMode = "previous mode: ";
inline constexpr const char* kNewMode = "new mode: ";
}  // namespace logs

// Waits of the driver; each is a parameter with these defaults.
inline constexpr std::chrono::milliseconds kRequestTimeout = switch_cgi::kRequestTimeout;
inline constexpr std::chrono::milliseconds kPortEditTimeout{4000};
inline constexpr std::chrono::milliseconds kRoutingPause{1000};
inline constexpr std::chrono::milliseconds kOperationRoutingPause{2000};

}  // namespace brelo::kx519
