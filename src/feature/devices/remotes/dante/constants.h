#pragma once
// The Dante page's own texts, in one place.
namespace brelo::remotes::dante::texts {

inline constexpr const char* kDefaultTitle = "Dante";
inline constexpr const char* kTabDevices = "Devices";
inline constexpr const char* kTabRouting = "Routing";
inline constexpr const char* kCorruptWarning =
    "Dante session data was corrupt and was not loaded. Avoid saving until you re-import or reset session data.";
inline constexpr const char* kStop = "Stop";
inline constexpr const char* kStopping = "Stopping\u2026";
inline constexpr const char* kScan = "Scan";
inline constexpr const char* kMenuTooltip = "Protocol / actions";
inline constexpr const char* kAddTooltip = "Add device manually";
inline constexpr const char* kBannerTitle = "Experimental \u00b7 unofficial Dante control";

// The action menu: label and value.
struct MenuEntry {
  const char* label;
  const char* value;  // empty: a divider
};
inline constexpr MenuEntry kMenu[] = {
    {"Dialect 4.4.1.3", "v44"},
    {"Dialect 4.2.1.3", "v42"},
    {"Probe ARC framing", "probe"},
    {"Show ARC debug hex", "debug"},
    {"", ""},
    {"Save routes as preset", "save_preset"},
    {"Apply / delete preset", "apply_preset"},
    {"Re-apply current sheet", "reapply"},
    {"Clear all visible RX", "clear_all"},
    {"", ""},
    {"Export routes\u2026", "export"},
    {"Import routes\u2026", "import"},
    {"Snapshot as last-known", "snapshot"},
    {"Diff vs last-known", "diff"},
    {"", ""},
    {"Refresh discovery", "refresh"},
    {"Start discovery", "start"},
    {"Stop discovery", "stop"},
};

inline constexpr const char* kPhaseIdle = "Idle \u2014 start discovery or add a device manually.";
inline constexpr const char* kPhaseStarting = "Starting mDNS browsers\u2026";
inline constexpr const char* kPhaseScanning = "Scanning for _netaudio-* services\u2026";
inline constexpr const char* kPhaseStopped = "Discovery stopped. Device list kept.";
inline constexpr const char* kPhaseError = "Discovery error: ";

inline constexpr const char* kFilterLabel = "Filter devices";
inline constexpr const char* kWaitingForAds = "Waiting for mDNS advertisements\u2026";
inline constexpr const char* kNoDevicesYet = "No devices yet. Tap Scan or Add to enter name + IP.";
inline constexpr const char* kFavorite = "Favorite";
inline constexpr const char* kUnfavorite = "Unfavorite";
inline constexpr const char* kRemoveManual = "Remove manual device";
inline constexpr const char* kNoIpYet = "No IP yet";
inline constexpr const char* kNoChanAds = "No CHAN advertisements yet";
inline constexpr const char* kNoChanAdsHint = "Routing needs CHAN channel ids \u2014 keep scanning or check LAN";
inline constexpr const char* kNoIdChannel = "no id (not routable as RX)";

inline constexpr const char* kAddDeviceTitle = "Add device";
inline constexpr const char* kAddDeviceName = "Dante device name";
inline constexpr const char* kAddDeviceNameHelp = "Exact name as shown in Dante Controller";
inline constexpr const char* kAddDeviceIp = "IP address";
inline constexpr const char* kAddDeviceAdd = "Add";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kNameAndIpRequired = "Name and IP are required.";
inline constexpr const char* kOnlyManualRemovable =
    "Only manually added devices can be removed. Stop/refresh clears mDNS entries.";
inline constexpr const char* kNeedIpToProbe = "Need a device with an IP to probe ARC.";

inline constexpr const char* kRoutingInfoHead =
    "RX-centric routing: pick a TX for each receive channel, or clear. Presets / bulk / import are experimental. "
    "Dialect: ";
inline constexpr const char* kChanMissing1 = "Devices are online but CHAN channel ids are missing.";
inline constexpr const char* kChanMissing2 =
    "Keep scanning until `_netaudio-chan` ads arrive \u2014 synthetic channel guesses are disabled to avoid silent fails.";
inline constexpr const char* kNoRoutable1 = "No routable devices with an IP yet.";
inline constexpr const char* kNoRoutable2 = "Discover or add devices on the Devices tab first.";
inline constexpr const char* kRecheckTooltip = "Recheck via ARC query";
inline constexpr const char* kTxSource = "TX source";
inline constexpr const char* kClearTooltip = "Clear subscription";

inline constexpr const char* kDeletePrefix = "__delete__:";

// Dialogs of route sheets and presets.
inline constexpr const char* kImportTitle = "Import route sheet";
inline constexpr const char* kImportHint = "Paste JSON or CSV\u2026";
inline constexpr const char* kImportHelp = "JSON {routes:[\u2026]} or CSV columns";
inline constexpr const char* kImport = "Import";
inline constexpr const char* kExportHeader = "Export current routes";
inline constexpr const char* kApplyPresetHeader = "Apply preset";
inline constexpr const char* kApplyPresetSub = "Experimental \u00b7 local to this Dante controller";
inline constexpr const char* kDeletePreset = "Delete preset";
inline constexpr const char* kSavePresetTitle = "Save route preset";
inline constexpr const char* kPresetNameLabel = "Preset name";
inline constexpr const char* kPresetNameHelp = "Brelo-native (not Audinate Preset XML)";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kDiffTitle = "Route diff \u00b7 ";
inline constexpr const char* kNothingToCompare = "Nothing to compare.";
inline constexpr const char* kClose = "Close";
inline constexpr const char* kApply = "Apply";
inline constexpr const char* kClear = "Clear";
inline constexpr const char* kLoadOnly = "Load only";

}  // namespace brelo::remotes::dante::texts
