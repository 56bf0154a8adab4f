#pragma once
// The TCL and Google TV remote's wire words, ports, key codes and texts, in
// one place.
#include <array>
#include <cstdint>

namespace brelo::tcl_words {

inline constexpr char kModelTcl[] = "-14";
inline constexpr char kModelGoogleTv[] = "-16";
inline constexpr char kClientName[] = "Brelo Control";

// --- TCL LAN protocol (TCP 6553) ---
inline constexpr int kLanPort = 6553;
inline constexpr int kLanConnectTimeoutMs = 5000;
inline constexpr int kLanReplyTimeoutMs = 5000;
inline constexpr int kLanMaxFrame = 1024 * 1024;
inline constexpr int kLanMaxBuffer = 2 * 1024 * 1024;
inline constexpr char kSep[] = ">>";
inline constexpr char kCmdIdentity[] = "159";
inline constexpr char kCmdHello[] = "160";
inline constexpr char kCmdStart[] = "150>>";
inline constexpr char kCmdKey[] = "149>>";
// The TV's AES-128 key is fixed by its protocol; it lives in a sealed setting
// that ships with this value, so no build carries the only copy.
inline constexpr char kLanAesKeyPref[] = "tcl_lan_aes_key";
inline constexpr char kShippedLanAesKey[] = "qulvahodmirbeksa";
// PLACEHOLDER until a TV confirms it: the protocol's fixed CBC initialisation
// vector. No public description of the protocol was found that states it, so
// encrypted sessions (algorithm 1) will not interoperate until it is set.
inline constexpr std::array<std::uint8_t, 16> kLanAesIv = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
inline constexpr char kLanNotConnected[] = "TCL LAN not connected";
inline constexpr char kLanKeySendFailed[] = "TCL LAN key send failed";
inline constexpr char kLanIdentityFailed[] = "TCL LAN handshake: failed to send identity";
inline constexpr char kLanNoResponse[] = "TCL LAN handshake: no response from ";
inline constexpr char kLanUnexpected[] = "TCL LAN handshake failed: unexpected response";
inline constexpr char kLanPostAuthFailed[] = "TCL LAN handshake: post-auth send failed";
inline constexpr char kLanTooLarge[] = "TCL LAN response too large: ";
inline constexpr char kLanNoMapping[] = "TCL LAN has no mapping for ";
inline constexpr char kAesLength[] = "TCL AES ciphertext length must be a multiple of 16 (got %1)";
inline constexpr char kLanConnectTimedOut[] = "TCL LAN connect timed out";

// --- TCL LAN discovery (UDP 6537) ---
inline constexpr int kDiscoveryPort = 6537;
inline constexpr int kDiscoveryWindowMs = 3000;
inline constexpr int kProbeTimeoutMs = 2000;

// --- ADB (TCP 5555) ---
inline constexpr int kAdbPort = 5555;
inline constexpr int kAdbHandshakeTimeoutMs = 15000;
inline constexpr int kAdbAttemptBudgetMs = 23000;
inline constexpr int kAdbQuietDisconnectMs = 2000;
inline constexpr int kAdbKeyTimeoutMs = 3000;
inline constexpr int kAdbTextTimeoutMs = 5000;
inline constexpr int kAdbLaunchTimeoutMs = 8000;
inline constexpr int kAdbPowerTimeoutMs = 5000;
inline constexpr int kAdbProbeTimeoutMs = 3000;
inline constexpr char kAdbNoMapping[] = "TCL ADB has no mapping for ";
inline constexpr char kAdbNotConnected[] = "TCL ADB not connected";
inline constexpr char kAdbShellFailed[] = "ADB shell failed: ";
inline constexpr char kAdbCancelled[] = "ADB connect cancelled";
inline constexpr char kAdbTimedOut[] = "ADB attempt timed out at %1:%2.";
inline constexpr char kAdbConnectFailed[] =
    "ADB connect failed at %1:%2. Enable network debugging and allow this app on the TV.";
inline constexpr char kAdbLog[] = "TclAdbClient: ";

// --- controller ---
inline constexpr char kTransportLan[] = "lan";
inline constexpr char kTransportAdb[] = "adb";
inline constexpr char kTransportAtv[] = "atv";
inline constexpr char kBrand[] = "TCL TV";
inline constexpr char kBrandGoogleTv[] = "Google TV";
// The brand as the short status texts below say it (%1).
inline constexpr char kBrandWordTcl[] = "TCL";
inline constexpr char kConnectingLan[] = "Connecting TCL LAN at %1\u2026";
inline constexpr char kAllowAdb[] = "If prompted, allow USB debugging on the TV";
inline constexpr char kConnectingAtv[] = "Connecting Google TV Remote\u2026";
inline constexpr char kPairAtv[] = "Pair Google TV Remote \u2014 enter the code on the TV";
inline constexpr char kEnterCode[] = "Enter the pairing code shown on the TV";
inline constexpr char kConnectedAtv[] = "Connected via Google TV Remote";
inline constexpr char kConnectedLan[] = "Connected via TCL LAN";
inline constexpr char kConnectedAdb[] = "Connected via ADB";
inline constexpr char kAlreadyOn[] = "%1 already on";
inline constexpr char kAlreadyOff[] = "%1 already off";
inline constexpr char kReconnectingLan[] = "Reconnecting TCL LAN\u2026";
inline constexpr char kRePairing[] = "Re-pairing\u2026";
inline constexpr char kUnreachable[] = "%1 unreachable";
inline constexpr char kNotReady[] = "%1 remote is not ready";
inline constexpr char kAdbOnceNotConnected[] = "%1 ADB is not connected";
inline constexpr char kPinTimedOut[] = "Timed out waiting for the Android TV pairing PIN";
inline constexpr int kPinWaitMs = 90000;

// --- page ---
inline constexpr char kTitle[] = "TCL Google TV";
inline constexpr char kPlaceholderName[] = "TCL Google TV Remote";
inline constexpr unsigned kAccentArgb = 0xFFE65300;
inline constexpr int kApprovalWaitSeconds = 60;
inline constexpr char kPowerOnHint[] =
    "Power on skips if already on (ADB poll or last command). Enable Networked standby / Quick Start on the TV for wake.";
inline constexpr char kPowerOffHint[] = "Power off skips if already off";
inline constexpr char kPinDialogTitle[] = "Google TV pairing code";
inline constexpr char kPinHint[] = "6 characters from the TV";
inline constexpr char kPinPair[] = "Pair";
inline constexpr char kInputsTitle[] = "Select input";
inline constexpr char kAppsTitle[] = "Launch app";
inline constexpr char kKeyboardTitle[] = "Type on TV";
inline constexpr char kBackspaceTip[] = "Backspace on TV";
inline constexpr char kEnterTip[] = "Enter / Done on TV";
inline constexpr char kKeyboardHint[] = "Search, passwords, forms\u2026";
inline constexpr char kKeyboardNote[] = "Uses ADB text injection (or ATV IME when that transport is active).";

// Extra keys without a RemoteKey: Android key code, TCL LAN code.
struct ExtraCode {
  int android;
  int lan;
};
inline constexpr ExtraCode kMenu{82, 18};
inline constexpr ExtraCode kChannelUp{166, 27};
inline constexpr ExtraCode kChannelDown{167, 28};
inline constexpr ExtraCode kEnter{66, 15};
inline constexpr ExtraCode kBackspace{67, 0};
inline constexpr int kAndroidDigit0 = 7;
inline constexpr int kLanInputSource = 31;

// The published Android TV package names of the apps sheet.
inline constexpr char kPkgYouTube[] = "com.google.android.youtube.tv";
inline constexpr char kPkgNetflix[] = "com.netflix.ninja";
inline constexpr char kPkgDisney[] = "com.disney.disneyplus";
inline constexpr char kPkgPrime[] = "com.amazon.amazonvideo.livingroom";
inline constexpr char kPkgHulu[] = "com.hulu.livingroomplus";
inline constexpr char kPkgMax[] = "com.wbd.stream";
inline constexpr char kPkgAppleTv[] = "com.apple.atve.androidtv.appletv";
inline constexpr char kPkgPlex[] = "com.plexapp.android";
inline constexpr char kPkgSpotify[] = "com.spotify.tv.android";
inline constexpr char kPkgSettings[] = "com.android.tv.settings";

}  // namespace brelo::tcl_words
