#pragma once
// KX-305 matrix and video-wall controller: the KXY command words, the settings
// map keys, the reply patterns and the log texts, each in one place.

namespace brelo::kx305 {

inline constexpr int kTelnetPort = 23;
inline constexpr const char* kLineEnd = "\r\n";

// Settings map keys (the older controller protocol's command texts).
namespace keys {
inline constexpr const char* kSettings = "settings";
inline constexpr const char* kLogin = "login";
inline constexpr const char* kDevices = "config get devicejsonstring";
inline constexpr const char* kMatrix = "matrix get";
inline constexpr const char* kMatrixAudio = "matrix audio get";
inline constexpr const char* kMatrixVideo = "matrix video get";
inline constexpr const char* kWalls = "vw get";
inline constexpr const char* kScenes = "config get scenejsonstring";
inline constexpr const char* kDeviceStatus = "config get device status";
inline constexpr const char* kRouteIds = "_routeIds";
inline constexpr const char* kResponse = "response";
inline constexpr const char* kRouteMaps[] = {kMatrix, kMatrixAudio, kMatrixVideo};

inline constexpr const char* kAliasName = "aliasName";
inline constexpr const char* kTrueName = "trueName";
inline constexpr const char* kDeviceType = "deviceType";
inline constexpr const char* kIp = "ip";
inline constexpr const char* kMac = "mac";
inline constexpr const char* kOnline = "online";
inline constexpr const char* kSequence = "sequence";
inline constexpr const char* kShow = "show";
inline constexpr const char* kEncId = "encId";
inline constexpr const char* kDecId = "decId";
inline constexpr const char* kInputMatrix = "inputMatrix";
inline constexpr const char* kInputVideo = "inputVideo";
inline constexpr const char* kInputAudio = "inputAudio";
inline constexpr const char* kInputFields[] = {kInputMatrix, kInputVideo, kInputAudio};
inline constexpr const char* kKxyMode = "kxyMode";
inline constexpr const char* kPreviewJpgUrl = "previewJpgUrl";
inline constexpr const char* kPreviewMjpegUrl = "previewMjpegUrl";
inline constexpr const char* kVolumeAll = "volumeAll";
inline constexpr const char* kVolumeInputAnalog = "volumeInputAnalog";
inline constexpr const char* kAudioSource = "audioSource";
inline constexpr const char* kVideoWallName = "videoWallName";
inline constexpr const char* kName = "name";
// Carried from the previous unit list to a fresh one, in this order.
inline constexpr const char* kCarriedFields[] = {kAliasName, kMac, kVolumeAll, kVolumeInputAnalog, kAudioSource, kKxyMode};

inline constexpr const char* kWallHandle = "wallHandle";
inline constexpr const char* kTx = "tx";
inline constexpr const char* kRx = "rx";
inline constexpr const char* kPreset = "preset";
inline constexpr const char* kWindow = "window";
inline constexpr const char* kCols = "cols";
inline constexpr const char* kRows = "rows";
inline constexpr const char* kPresetId = "presetId";
inline constexpr const char* kLastViewed = "lastViewed";
inline constexpr const char* kShowPreviews = "showPreviews";
}  // namespace keys

inline constexpr const char* kTransmitter = "Transmitter";
inline constexpr const char* kReceiver = "Receiver";
inline constexpr const char* kEncPrefix = "ENC-";
inline constexpr const char* kDecPrefix = "DEC-";
inline constexpr const char* kNullText = "null";
inline constexpr const char* kMatrixPresetNamePrefix = "Matrix Preset ";
inline constexpr const char* kDefaultSlot = "01";

// KXY command words.
namespace cmd {
inline constexpr const char* kGetStatus = "KXY GET STATUS";
inline constexpr const char* kGetWallStatus = "KXY GET WALL STATUS";
inline constexpr const char* kSearch = "KXY SEARCH";
inline constexpr const char* kSearchStatus = "KXY SEARCH STATUS";
inline constexpr const char* kGetEnc = "KXY GET ENC ";
inline constexpr const char* kGetDec = "KXY GET DEC ";
inline constexpr const char* kStatusSuffix = " STATUS";
inline constexpr const char* kSetEnc = "KXY SET ENC ";
inline constexpr const char* kSetDec = "KXY SET DEC ";
inline constexpr const char* kSwitch = " SWITCH ";
inline constexpr const char* kSwitchAllSuffix = " ALL USER admin";
inline constexpr const char* kSwitchAudioSuffix = " AUDIO";
inline constexpr const char* kSwitchVideoSuffix = " VIDEO";
inline constexpr const char* kSwitchRs232Suffix = " RS232";
inline constexpr const char* kSetWall = "KXY SET WALL ";
inline constexpr const char* kApplyWall = "KXY APPLY WALL ";
inline constexpr const char* kPresetWord = " PRESET ";
inline constexpr const char* kWndWord = " WND ";
inline constexpr const char* kSourceWord = " SOURCE ";
inline constexpr const char* kCreateMatrixPreset = "KXY CREATE MATRIX PRESET ";
inline constexpr const char* kApplyMatrixPreset = "KXY APPLY MATRIX PRESET ";
inline constexpr const char* kNameWord = " NAME ";
inline constexpr const char* kAudioWord = " AUDIO ";
inline constexpr const char* kAuOutVolWord = " AUOUTVOL ";
inline constexpr const char* kReboot = " REBOOT";
inline constexpr const char* kLedWord = " LED ";
inline constexpr const char* kOn = "ON";
inline constexpr const char* kOff = "OFF";
inline constexpr const char* kHdmi = "HDMI";
inline constexpr const char* kAnalog = "ANALOG";
inline constexpr const char* kEchoPrefix = "KXY ";
}  // namespace cmd

// Reply patterns.
namespace re {
// The reply prompt: "KX-IP<n>C>" at the end of any line.
inline constexpr const char* kPrompt = R"(KX-IP\d+C>\s*$)";
inline constexpr const char* kUnitIdEncoder = R"((?:ENC|E)[-_]?(\d+))";
inline constexpr const char* kUnitIdDecoder = R"((?:DEC|D)[-_]?(\d+))";
inline constexpr const char* kStatusRow = R"(^(\d+)\s+(\S+)\s+(\d+\.\d+\.\d+\.\d+)\s+(.*)$)";
inline constexpr const char* kWallLine = R"(WALL\s+(\S+)\s+.*?NAME\s+(\S+).*?(?:SOURCE|ENC)\s+(\d+))";
inline constexpr const char* kWallRow = R"(^(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\S+)\s*$)";
inline constexpr const char* kWallRxId = R"(^(\d+)\s*$)";
inline constexpr const char* kWallCfg = R"(^(\d+)\s+(.+)$)";
inline constexpr const char* kWallScreen = R"(^(\S+)\s+(\d+)\s+H(\d+)V(\d+)\s*$)";
inline constexpr const char* kE1 = R"(^(\d+)\s+\S+\s+\S+\s+\S+\s+\S+\s+\S+\s+(\S+)\s*$)";
inline constexpr const char* kE2 = R"(Name\s*\n\s*.*?\s+(\S+)\s*$)";
inline constexpr const char* kIp = R"(>>IP\s*\n\s*([\d.]+))";
inline constexpr const char* kE3 = R"(AudioInterface\s+Volume\s*\n\s*\S+\s+(\d+))";
inline constexpr const char* kE4 = R"(^(\d+)\s+(On|Off)\s+(On|Off)\s+\S+\s+\S+\s+(\S+)\s+(\S+)\s*$)";
inline constexpr const char* kE5 = R"(^(\d+)\s+(On|Off)\s+(On|Off)\s+\S+\s+\S+\s+(HDMI|ANALOG)\s+(\S+)\s*$)";
inline constexpr const char* kD1 = R"(^(\d+)\s+(On|Off)\s+\S+\s+\S+\s+(\S+)\s+\S+\s+(\S+)\s*$)";
inline constexpr const char* kD2 = R"(Output Type\s+Volume\s*\n\s*\S+\s+(\d+))";
inline constexpr const char* kSw = R"(SWITCH\s*[:=]?\s*(\d+))";
inline constexpr const char* kCmdEncId = R"(ENC\s+(\d+))";
inline constexpr const char* kCmdDecId = R"(DEC\s+(\d+))";
inline constexpr const char* kSearchRow = R"(^(\d+)\s+(\d+)\s+(\d+\.\d+\.\d+\.\d+)\s+(\S+)\s+(\d+)\s*$)";
inline constexpr const char* kKvId = R"((?:ENC|DEC)\s*[:=]?\s*(\d+))";
inline constexpr const char* kKvName = R"(NAME\s*[:=]?\s*(\S+))";
inline constexpr const char* kKvIp = R"(IP\s*[:=]?\s*([\d.]+))";
}  // namespace re

// Section titles of the status, wall and search tables.
namespace titles {
inline constexpr const char* kSectionEnds[] = {"LAN", "Telnet", "DomainName", "Power", "==="};
inline constexpr const char* kProjectInput = "Project Control Input";
inline constexpr const char* kProjectOutput = "Project Control Output";
inline constexpr const char* kScanResult = "Scan Device Result";
inline constexpr const char* kNewInput = "New Input";
inline constexpr const char* kNewOutput = "New Output";
}  // namespace titles

}  // namespace brelo::kx305
