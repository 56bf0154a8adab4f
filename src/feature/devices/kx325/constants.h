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

inline constexpr const char* kTypeTx = "Tx";
inline constexpr const char* kTypeRx = "Rx";
inline constexpr const char* kTypeLink = "Link";
inline constexpr const char* kNoOutputs = "No outputs";
inline constexpr const char* kNoInputs = "No inputs";
inline constexpr const char* kPoeDroppedPower = "30000";

}  // namespace brelo::kx325
