#pragma once
// Texts, record keys, ports and waits of the decoder scene hub, in one place.
#include <chrono>

namespace brelo::kx204 {

inline constexpr char kKxId[] = "-18";
inline constexpr char kDemoIp[] = "999.999.999.999";
inline constexpr char kPlaceholderName[] = "KX-VI794TR";

// Record keys of the data object.
namespace keys {
inline constexpr char kDesired[] = "desired";
inline constexpr char kCanvas[] = "canvas";
inline constexpr char kLastApplied[] = "lastApplied";
inline constexpr char kDecoderChannel[] = "decoderChannel";
inline constexpr char kSources[] = "sources";
inline constexpr char kScenePresets[] = "scenePresets";
inline constexpr char kLayoutSlotsByTemplate[] = "layoutSlotsByTemplate";
// Kept by the remote pair store; read here for the decoder channel fallback.
inline constexpr char kMacAddress[] = "macAddress";
inline constexpr char kTvHwId[] = "tvHwId";
}  // namespace keys

// The default stream credentials (sealed preferences).
inline constexpr char kStreamUserPref[] = "vi794_stream_user";
inline constexpr char kStreamPasswordPref[] = "vi794_stream_password";
inline constexpr char kStreamUserFactory[] = "admin";
inline constexpr char kStreamPasswordFactory[] = "tewpo";

inline constexpr int kDecoderPort = 13003;
inline constexpr int kBindPort = 13000;
inline constexpr int kHandleBase = 399;
inline constexpr long long kLayerBase = 1073741824LL;
inline constexpr long long kStreamKeyBase = 1600000000LL;
inline constexpr auto kPacing = std::chrono::milliseconds(20);
inline constexpr auto kEchoWindow = std::chrono::milliseconds(280);
inline constexpr auto kProbeWindow = std::chrono::milliseconds(250);
inline constexpr auto kEncoderScanWindow = std::chrono::seconds(3);
inline constexpr int kHubConcurrency = 4;

// Stored free-form panes: indices outside this range are dropped on reading,
// so window handles, layers and stream keys stay distinct and in range.
inline constexpr int kMaxPaneIndex = 1000;

namespace text {
inline constexpr char kNotSet[] = "Decoder IP or channel not set";
inline constexpr char kMissing[] = "Decoder IP or channel missing";
inline constexpr char kNoPanes[] = "Layout has no panes";
inline constexpr char kDisplayCleared[] = "Display cleared";
inline constexpr char kCouldNotSetCanvas[] = "Could not set canvas";
inline constexpr char kCloseStepFailed[] = "Could not open windows — close step failed during layout change";
inline constexpr char kConfirmSuffix[] = " — confirm the display updated";
inline constexpr char kReachable[] = "Decoder reachable — showing last applied";
inline constexpr char kNoReplyShowing[] = "No reply from decoder — showing last applied";
inline constexpr char kNoReply[] = "No reply from decoder";
inline constexpr char kSaveFailed[] = "Failed to save device.";
inline constexpr char kUnknownTemplate[] = "Unknown template ";
}  // namespace text

}  // namespace brelo::kx204
