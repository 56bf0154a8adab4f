#pragma once
// KX-332 HDMI matrix: the requests and texts of its LGI web interface, in
// one place. Every request is a plain GET whose path is the command.
namespace brelo::kx332 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX332"};
inline constexpr int kPortCount = 8;
inline constexpr int kPresetCount = 8;

namespace paths {
inline constexpr const char* kLogin = "/LGI?";
inline constexpr const char* kStatusKey = "AutoGetAllData";
inline constexpr const char* kRename = "/MdyBtn?";
inline constexpr const char* kRoute = "/@PORT";
inline constexpr const char* kRouteAll = "/@PORTAll=";
inline constexpr const char* kRouteTail = ".0";
}  // namespace paths

// The status answer: "&" fields; 22 and 23 hold the names joined by ".".
inline constexpr int kMinFields = 24;
inline constexpr int kInputNamesField = 22;
inline constexpr int kOutputNamesField = 23;
// Rename codes: inputs 1..8, outputs 9..16.
inline constexpr int kOutputCodeBase = 8;

namespace texts {
inline constexpr const char* kCommandSent = "Command sent";
inline constexpr const char* kCommandFailed = "Command failed";
inline constexpr const char* kDemoReadOnly = "Demo is read only";
inline constexpr const char* kPresetSaved = "Preset saved: ";
inline constexpr const char* kNoPreset = "No preset saved in position ";
}  // namespace texts

}  // namespace brelo::kx332
