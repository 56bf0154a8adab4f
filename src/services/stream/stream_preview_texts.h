#pragma once
// The status lines, log prefixes and fixed words of the stream previews.
namespace brelo::stream_text {

inline constexpr const char* kUserAgent = "KX-7-Control/1.0";

// Player statuses.
inline constexpr const char* kJoiningMulticast = "Joining multicast…";
inline constexpr const char* kInitializingPrefix = "Initializing ";
inline constexpr const char* kOpeningPrefix = "Opening ";
inline constexpr const char* kEllipsis = "…";
inline constexpr const char* kWaitingForKeyframe = "Waiting for keyframe…";
inline constexpr const char* kWaitingForFrames = "Waiting for frames…";
inline constexpr const char* kStreamingPrefix = "Streaming (";
inline constexpr const char* kReconnecting = "Reconnecting…";
inline constexpr const char* kStillTrying = "Still trying…";
inline constexpr const char* kStillReconnectingPrefix = "Still reconnecting (";
inline constexpr const char* kStreamError = "Stream error";
inline constexpr const char* kVideoEngineUnavailable = "Video engine unavailable";
inline constexpr const char* kPlaybackFailed = "Playback failed";
inline constexpr const char* kStreamUnavailable = "Stream unavailable";
inline constexpr const char* kConnecting = "Connecting…";
inline constexpr const char* kMjpeg = "MJPEG…";
inline constexpr const char* kTryingAgain = "Trying again…";
inline constexpr const char* kTryingMediaPlayer = "Trying media player…";
// The error text of a URL whose scheme a preview may not open.
inline constexpr const char* kUrlNotAllowed = "Stream URL not allowed";

// Switcher statuses.
inline constexpr const char* kResolvingStreamUrl = "Resolving stream URL…";
inline constexpr const char* kSwitchingSource = "Switching source…";
inline constexpr const char* kRestoringStream = "Restoring stream…";
inline constexpr const char* kNoStreamUrlResolved = "No stream URL resolved";

// Log lines.
inline constexpr const char* kLogPlayerFailed = "Stream preview Player() failed: ";
inline constexpr const char* kLogSetProperty = "Stream preview mpv setProperty ";
inline constexpr const char* kLogOpenFailed = "Stream preview open failed: ";
inline constexpr const char* kLogMuteFailed = "Stream preview mute failed (continuing): ";
inline constexpr const char* kLogMjpegError = "Stream preview MJPEG error: ";
inline constexpr const char* kLogHoldCaptureFailed = "StreamPreviewSwitcher: hold frame capture failed: ";

// The stream control.
inline constexpr const char* kEditPaused = "Stream preview paused in edit mode";
inline constexpr const char* kEditEmpty = "Stream preview (edit mode)\nrtsp · rtmp · http(s) · udp · HLS · DASH";
inline constexpr const char* kNoStreamUrl = "No stream URL";

// Player wording.
inline constexpr const char* kAudioOff = "no";

}  // namespace brelo::stream_text
