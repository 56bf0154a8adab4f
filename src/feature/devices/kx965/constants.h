#pragma once
// KX-965 video wall processor: status keys, constant lists and log texts.
#include <chrono>

namespace brelo::kx965 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX965"};

inline constexpr int kOutputCount = 9;
inline constexpr int kInputCount = 4;
inline constexpr int kMaxSplice = 10;
inline constexpr int kMaxCascade = 16;
// The device takes one status page at a time; it wants this rest after each.
inline constexpr std::chrono::milliseconds kPageGap{200};

namespace pages {
inline constexpr const char* kSplicing = "splicing.get";
inline constexpr const char* kMirror = "mirror.get";
inline constexpr const char* kRotate = "rotate.get";
inline constexpr const char* kFormat = "format.get";
inline constexpr const char* kEdid = "edid.get";
inline constexpr const char* kAudio = "audio.get";
inline constexpr const char* kNetwork = "network.get";
}  // namespace pages

inline constexpr const char* kInputNames[] = {"Type-C", "VGA", "DP", "HDMI"};
inline constexpr const char* kMirrorModes[] = {"Default", "X-axis", "Y-axis", "X&Y-axis"};
inline constexpr const char* kOutputFormats[] = {"4K30", "1080p60", "720p60", "2560x1440", "1920x1200", "1366x768", "Auto"};
inline constexpr const char* kEdidModes[] = {"4K30", "1080P"};
inline constexpr const char* kEdidInputs[] = {"1", "3", "4"};

inline constexpr const char* kCookieName = "sx_login_name=";
inline constexpr const char* kCookiePassword = "; sx_login_pwd=";

namespace logs {
inline constexpr const char* kBadPortNameList = "failed to parse portNameList: ";
inline constexpr const char* kPollStopped = "KX965: status poll stopped at ";
}  // namespace logs

}  // namespace brelo::kx965
