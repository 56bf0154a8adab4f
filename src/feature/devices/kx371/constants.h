#pragma once
// KX-574/KX-371 audio matrix mixer: keys of the settings document and the
// port records, the HMmx command words and the texts the pages show.
namespace brelo::kx371 {

inline constexpr int kMixerPort = 3433;
inline constexpr int kLevelMin = -100;
inline constexpr int kLevelMax = 12;
// Slider divisions over the level range: steps of 1.
inline constexpr int kLevelDivisions = kLevelMax - kLevelMin;
// Protocol number of output 1; input n is n - 1, output n is 99 + n.
inline constexpr int kFirstOutputNumber = 100;
// Numbers the mixer reports that belong to no port.
inline constexpr int kIgnoredInput = 96;
inline constexpr int kIgnoredOutput = 196;

namespace keys {
inline constexpr const char* kSettings = "settings";
inline constexpr const char* kGroups = "groups";
inline constexpr const char* kCmdSet = "cmdSet";
inline constexpr const char* kShowModifiers = "showInputMatrixModifiers";
inline constexpr const char* kLastViewed = "lastViewedPageIndex";
inline constexpr const char* kAutoRefresh = "autoRefresh";
inline constexpr const char* kInputs = "inputs";
inline constexpr const char* kOutputs = "outputs";
inline constexpr const char* kName = "name";
inline constexpr const char* kIn = "in";
inline constexpr const char* kOut = "out";
inline constexpr const char* kVol = "vol";
inline constexpr const char* kShow = "show";
inline constexpr const char* kRoutingVol = "routingVol";
inline constexpr const char* kId = "id";
}  // namespace keys

namespace cmd {
inline constexpr const char* kTcp = "tcp";
inline constexpr const char* kRs232 = "rs232";
inline constexpr const char* kSwitchSource = "switch_source";
inline constexpr const char* kSetVolume = "set_volume";
inline constexpr const char* kAddSource = "add_source";
inline constexpr const char* kRemoveSource = "remove_source";
inline constexpr const char* kSwitchSourceTemplate = "<HMmx no=\"100\"><In no=\"0\">0</In></HMmx>";
inline constexpr const char* kSetVolumeTemplate = "<HLevCtrl no=\"100\">0</HLevCtrl>";
inline constexpr const char* kAddSourceTemplate = "s out y hit in x lvl z!";
inline constexpr const char* kRemoveSourceTemplate = "s out y remove in x!";
}  // namespace cmd

namespace texts {
inline constexpr const char* kDefaultGroupName = "All";
inline constexpr const char* kInputPrefix = "Input";
inline constexpr const char* kOutputPrefix = "Output";
inline constexpr const char* kSetVolumeFailed = "Set volume failed";
inline constexpr const char* kSetRoutingFailed = "Set routing failed";
inline constexpr const char* kUnknownCommandSet = "Unknown command set, nothing sent: ";
inline constexpr const char* kInvalidGroup = "Invalid Group";
inline constexpr const char* kGroupLoadError = "Error: Could not load group data.";
inline constexpr const char* kErr = "Err";
}  // namespace texts

}  // namespace brelo::kx371
