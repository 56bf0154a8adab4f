#pragma once
// KX-222 HDMI matrix: the status pages, command paths and texts of its Sx
// web interface, in one place.
#include <chrono>

namespace brelo::kx222 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX222"};
inline constexpr int kPortCount = 8;
inline constexpr int kPresetCount = 8;

namespace paths {
// Status pages: plain GETs answered as a callback around an object.
inline constexpr const char* kVideo = "video.get";
inline constexpr const char* kAudio = "audio.get";
// Routing: followed directly by the time in milliseconds.
inline constexpr const char* kRouting = "video_set";
inline constexpr const char* kAudioSet = "audio_set";
// Preset save and recall (no cookie, no time).
inline constexpr const char* kPresets = "video.set";
}  // namespace paths

inline constexpr std::chrono::milliseconds kAudioGap{200};

namespace lines {
inline constexpr const char* kRoute = "#video_d out";
inline constexpr const char* kMatrix = " matrix=";
inline constexpr const char* kAllOutputs = "#video_d out0 matrix=";
inline constexpr const char* kAudioIis = "#audio_d iis=";
inline constexpr const char* kAudioSpdif = " spdif=";
inline constexpr const char* kPresetPrefix = "#group";
inline constexpr const char* kSave = "exe=1";
inline constexpr const char* kRecall = "exe=2";
}  // namespace lines

namespace texts {
inline constexpr const char* kCommandSent = "Command sent";
inline constexpr const char* kCommandFailed = "Command failed";
}  // namespace texts

}  // namespace brelo::kx222
