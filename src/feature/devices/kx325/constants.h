#pragma once
// KX-325/KX-254 PoE switch router: page paths, page patterns and settings
// keys, each in one place.
namespace brelo::kx325 {

namespace pages {
inline constexpr const char* kPoeSummary = "/en/poe_summary.htm";
inline constexpr const char* kVlanPrefix = "/en/vlan.cgi?act=modify&VID=";
// The script blocks that declare a page's variables.
inline constexpr const char* kPoePattern = "<script language=\"javascript\">(.*?)function init\\(\\)";
inline constexpr const char* kVlanPattern =
    "<script LANGUAGE=\"JavaScript\" TYPE=\"text/javascript\">(.*?)function init\\(\\)";
}  // namespace pages

namespace keys {
inline constexpr const char* kSettings = "settings";
inline constexpr const char* kLastViewed = "lastViewed";
inline constexpr const char* kRoutingEnabled = "routingEnabled";
inline constexpr const char* kSwitchCount = "switchCount";
inline constexpr const char* kInputCount = "inputCount";
inline constexpr const char* kOutputCount = "outputCount";
inline constexpr const char* kLinkPortCount = "linkPortCount";
inline constexpr const char* kInputs = "inputs";
inline constexpr const char* kOutputs = "outputs";
inline constexpr const char* kLinkPorts = "linkPorts";
inline constexpr const char* kSwitchId = "switchId";
inline constexpr const char* kSwitchPortCount = "switchPortCount";
inline constexpr const char* kSwitchIp = "switchIp";
inline constexpr const char* kUsername = "username";
inline constexpr const char* kPassword = "password";
inline constexpr const char* kPortNumber = "portNumber";
inline constexpr const char* kPosition = "position";
inline constexpr const char* kVid = "vid";
inline constexpr const char* kType = "type";
inline constexpr const char* kName = "name";
inline constexpr const char* kPoeEnabled = "poeEnabled";
inline constexpr const char* kPowerDraw = "powerDraw";
inline constexpr const char* kIsFavorite = "isFavorite";
inline constexpr const char* kPortMask = "PortMask";
inline constexpr const char* kMskLo = "mskLo";
inline constexpr const char* kMskHi = "mskHi";
// PoE summary variables
inline constexpr const char* kPortPoeState = "port_poe_state";
inline constexpr const char* kPortPoePowerInfo = "port_poe_power_info";
inline constexpr const char* kDevicePowerInfo = "device_power_info";
}  // namespace keys

// The texts the user reads.
namespace texts {
inline constexpr const char* kMenuManual = "Product Manual";
inline constexpr const char* kMenuPortInfo = "Input/Output Setup";
inline constexpr const char* kMenuRoutingWizard = "Routing Wizard";
inline constexpr const char* kMenuReboot = "Reboot";
inline constexpr const char* kTabPoe = "PoE Control";
inline constexpr const char* kTabRouting = "Routing";
inline constexpr const char* kTabStatus = "Status";
inline constexpr const char* kRebootQuestion = "Are you sure you want to reboot?";
inline constexpr const char* kRebooting = "Rebooting ";
inline constexpr const char* kRebootFailed = "Reboot failed";
// port names
inline constexpr const char* kPortNamesTitle = "Port Names";
inline constexpr const char* kMissingName = "Missing name";
inline constexpr const char* kInvalidCharacter = "Invalid character input.";
inline constexpr const char* kReset = "Reset";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kResetQuestion = "Continue to reset port names";
inline constexpr const char* kNamesUpdated = "Port names updated successfully.";
inline constexpr const char* kNamesFor = " for ";
inline constexpr const char* kNamesReset = "Port names reset for ";
inline constexpr const char* kSwitchLabel = "Switch ";
inline constexpr const char* kPortLabel = " Port ";
// PoE page
inline constexpr const char* kAllOff = "All Off";
inline constexpr const char* kAllOn = "All On";
inline constexpr const char* kAllOnQuestion = "Turn on PoE for all ports?";
inline constexpr const char* kAllOffQuestion = "Turn off PoE for all ports?";
// routing and status pages
inline constexpr const char* kSelectOutput = "Select Output";
inline constexpr const char* kInputEmblem = "Input";
inline constexpr const char* kOutputEmblem = "Output";
inline constexpr const char* kNamesNotStored = "Port names could not be stored for ";
}  // namespace texts

// The routing wizard's texts.
namespace wizard {
inline constexpr const char* kTitle = "Routing Wizard";
inline constexpr const char* kStep = "Step ";
inline constexpr const char* kBack = "Back";
inline constexpr const char* kContinue = "Continue";
inline constexpr const char* kDiscardQuestion = "Are you sure you want to discard changes and return to the previous page?";
inline constexpr const char* kApplyQuestion = "Are you sure you want to apply these settings?";
inline constexpr const char* kNotStored = "Routing settings could not be stored for ";
// count step
inline constexpr const char* kCountTitle = "Set Switch Count";
inline constexpr const char* kCountHint = "Select the number of switches in the network";
inline constexpr const char* kOneSwitch = "switch";
inline constexpr const char* kManySwitches = "switches";
inline constexpr const char* kSelectValue = "Please select a value";
// properties step
inline constexpr const char* kPropertiesTitle = "Set Switch Properties";
inline constexpr const char* kPropertiesHint =
    "Enter the switch IP address, login details, Tx Count, and Rx Count for each switch";
inline constexpr const char* kSwitch = "Switch ";
inline constexpr const char* kPortsLabel = "Ports";
inline constexpr const char* kFieldLabels[] = {"IP Address", "Username", "Password", "Tx Count", "Rx Count", "Link Count"};
inline constexpr const char* kPortsMessage = "24 / 48";
inline constexpr const char* kFieldMessages[] = {"IP", "Username", "Password", "< 0", "< 0", "< 0"};
inline constexpr const char* kCountMessage = "< 0";
// A Tx, Rx or link count above the switch's ports: "> <ports>". The count
// sizes the wizard's port lists, so none may exceed what a switch has.
inline constexpr const char* kCountAbovePortsMessage = "> ";
// What a router can hold: the count step's switches, each of at most 48 ports.
inline constexpr int kMaxRouterSwitches = 4;
inline constexpr int kMaxRouterSwitchPorts = 48;
// ports step
inline constexpr const char* kConfiguring = "Configuring ";
inline constexpr const char* kSwitchesSuffix = " switches";
inline constexpr const char* kPortsHint =
    "Tag each logical input and output (e.g. Input 1-8, Output 1-8) to physical ports on the switch where they are "
    "connected.";
inline constexpr const char* kKindLabels[] = {"In ", "Out ", "Link "};
inline constexpr const char* kPortsPrefix = "Ports: ";
// VLANs step
inline constexpr const char* kTx = "Tx: ";
inline constexpr const char* kRx = "Rx: ";
inline constexpr const char* kChecking = "Checking...";
inline constexpr const char* kError = "Error: ";
inline constexpr const char* kRefresh = "Refresh";
inline constexpr const char* kCreateVlans = "Create VLANs";
inline constexpr const char* kCreatingVlans = "Creating VLANs...";
inline constexpr const char* kCreateFailed = "Error creating VLANs";
inline constexpr const char* kCreated = "VLANs created successfully";
inline constexpr const char* kVlanMissing = "The VLAN does not exist. Please try again.";
inline constexpr const char* kPortMaskMarker = "var PortMask=new Array(";
}  // namespace wizard

// Names the main page writes into "lastViewed" for its tabs, and the PoE page's own.
inline constexpr const char* kTabNames[] = {"poe", "routing", "status"};
inline constexpr const char* kLastViewedOperation = "operation";
// Refresh timer tags.
inline constexpr const char* kTimerMain = "main";
inline constexpr const char* kTimerOperation = "operation";
inline constexpr const char* kTimerRouting = "routing";
inline constexpr const char* kTimerStatus = "status";

inline constexpr const char* kTypeTx = "Tx";
inline constexpr const char* kTypeRx = "Rx";
inline constexpr const char* kTypeLink = "Link";
inline constexpr const char* kNoOutputs = "No outputs";
inline constexpr const char* kNoInputs = "No inputs";
inline constexpr const char* kPoeDroppedPower = "30000";

}  // namespace brelo::kx325
