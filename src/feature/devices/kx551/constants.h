#pragma once
// KX-551 HDMI matrix: the pages, command lines and texts of its web
// interface, in one place.

namespace brelo::kx551 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX551"};
inline constexpr int kPortCount = 8;

namespace paths {
inline constexpr const char* kAccounts = "/all_dat.get";
// Followed directly by the time in milliseconds.
inline constexpr const char* kStatus = "/video.get";
inline constexpr const char* kVideo = "video.set";
inline constexpr const char* kAudio = "audio.set";
inline constexpr const char* kCec = "cec.set";
}  // namespace paths

namespace texts {
inline constexpr const char* kCommandSent = "Command sent";
inline constexpr const char* kCommandFailed = "Command failed";
}  // namespace texts

// The status reply: at least this many ";" segments, matches in the first
// 48 of them, 13 per output.
inline constexpr int kMinSegments = 50;
inline constexpr int kMatchSegments = 48;
inline constexpr int kMatchesPerOutput = 13;

}  // namespace brelo::kx551
