#pragma once
// KX-209/KX-990/KX-939 scene processor: the pages, keys and texts of its web
// interface and of its pages, in one place.

namespace brelo::kx990 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX209", "/MainPageKX990", "/MainPageKX939"};

namespace paths {
inline constexpr const char* kLogin = "login.php";
inline constexpr const char* kCaption = "caption.php";
inline constexpr const char* kScenes = "get_json_scene.php";
inline constexpr const char* kRouting = "get_json_scene.php?id=0";
// A preset's own routing copy: this prefix and the preset number.
inline constexpr const char* kPresetRoutingPrefix = "get_json_scene.php?id=";
inline constexpr const char* kLoadPrefix = "get_json_cmd.php?cmd=load&prm=";
inline constexpr const char* kSavePrefix = "get_json_cmd.php?cmd=save&prm=";
inline constexpr const char* kSaveSplicePrefix = "update_json_splice.php?action=save&mx_scene_sel=";
inline constexpr const char* kTakeOffPrefix = "get_json_cmd.php?cmd=o2ox&prm=";
}  // namespace paths

namespace keys {
inline constexpr const char* kScenes = "scenes";
inline constexpr const char* kInputs = "inputs";
inline constexpr const char* kOutputs = "outputs";
inline constexpr const char* kSettings = "settings";
inline constexpr const char* kLastViewed = "lastViewed";
inline constexpr const char* kMaxInputsPerPage = "maxInputsPerPage";
inline constexpr const char* kPort = "mx_port";
inline constexpr const char* kScene = "mx_scene";
inline constexpr const char* kKey = "mx_key";
}  // namespace keys

// The routing value of an output without a source.
inline constexpr int kNoSource = 65535;
inline constexpr const char* kNoSourceText = "65535";
inline constexpr int kPresetCount = 40;
inline constexpr int kDefaultPorts = 18;
inline constexpr int kDefaultScenes = 40;

namespace texts {
inline constexpr const char* kCommandSent = "Command sent";
inline constexpr const char* kCommandFailed = "Command failed";
inline constexpr const char* kPresetLoaded = "Preset loaded: ";
inline constexpr const char* kLoadError = "Error loading preset: ";
inline constexpr const char* kPresetSaved = "Preset saved: ";
inline constexpr const char* kSaveError = "Error saving preset: ";
inline constexpr const char* kLoginException = "login exception: ";
inline constexpr const char* kReadException = "getAllSettings exception: ";
inline constexpr const char* kNamesLog = "remoteSetPortNames, ";
}  // namespace texts

// The catalogue commands the pages send.
namespace commands {
inline constexpr const char* kSwitchSource = "switchSource";
inline constexpr const char* kAllToAll = "switchSourceAllToAll";
inline constexpr const char* kAllToNone = "switchSourceAllToNone";
inline constexpr const char* kAllToOne = "switchSourceAllToOne";
}  // namespace commands

}  // namespace brelo::kx990
