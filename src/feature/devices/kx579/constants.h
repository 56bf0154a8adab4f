#pragma once
// KX-579 HDMI matrix: the status pages, command lines and texts of its Sx
// web interface, in one place.
#include <chrono>

namespace brelo::kx579 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX579"};
inline constexpr int kPortCount = 4;
inline constexpr int kPresetCount = 8;

namespace paths {
// Status pages: each followed directly by the time in microseconds.
inline constexpr const char* kVideo = "video.get";
inline constexpr const char* kAudio = "audio.get";
inline constexpr const char* kEdid = "edid.get";
inline constexpr const char* kNetwork = "network.get";
// Every command line goes here.
inline constexpr const char* kCommand = "video.set";
}  // namespace paths

inline constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/91.0.4472.124 "
    "Safari/537.36";
inline constexpr int kWriteAttempts = 2;
// The pause after each status page is this divided by the number of pages.
inline constexpr std::chrono::milliseconds kPassGap{1000};
// Output renames carry the output's number plus this.
inline constexpr int kOutputRenameOffset = 3;

namespace lines {
inline constexpr const char* kPortIn = "#port in";
inline constexpr const char* kPortOut = "#port out";
inline constexpr const char* kName = " name=";
inline constexpr const char* kPreset = "#preset:";
inline constexpr const char* kRecall = " exe=0";
inline constexpr const char* kStore = " exe=1";
inline constexpr const char* kRoute = "#video_d out";
inline constexpr const char* kMatrix = " matrix=";
inline constexpr const char* kMode = "#mode:";
}  // namespace lines

}  // namespace brelo::kx579
