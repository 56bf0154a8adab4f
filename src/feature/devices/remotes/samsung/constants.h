#pragma once
// The Samsung TV remote's wire words and texts, in one place.
namespace brelo::samsung_words {

inline constexpr int kPort = 8002;
inline constexpr char kAppTitle[] = "Brelo Control";
inline constexpr char kChannelPath[] = "/api/v2/channels/samsung.remote.control";
inline constexpr char kQueryName[] = "name";
inline constexpr char kQueryToken[] = "token";

inline constexpr char kEventConnect[] = "ms.channel.connect";
inline constexpr char kEventUnauthorized[] = "ms.channel.unauthorized";
inline constexpr char kEventError[] = "ms.error";

inline constexpr char kMethod[] = "ms.remote.control";
inline constexpr char kCmdClick[] = "Click";
inline constexpr char kOptionFalse[] = "false";
inline constexpr char kTypeOfRemote[] = "SendRemoteKey";

inline constexpr char kUnauthorized[] = "unauthorized";
inline constexpr char kChannelClosed[] = "Samsung remote channel closed";
inline constexpr char kBadMessage[] = "Bad Samsung message: ";
inline constexpr char kNotReady[] = "Samsung remote is not ready";
inline constexpr char kDisconnected[] = "disconnected";
inline constexpr char kNoKey[] = "No Samsung key for ";

// The controller and the page.
inline constexpr char kModelId[] = "-11";
inline constexpr char kBrand[] = "Samsung TV";
inline constexpr char kTitle[] = "Samsung TV Remote";
inline constexpr unsigned kAccentArgb = 0xFF1428A0;
inline constexpr char kConnecting[] = "Connecting to Samsung TV\u2026";
inline constexpr char kAllowOnTv[] = "Allow this app on the TV";
inline constexpr char kConnectionFailed[] = "Samsung connection failed";
inline constexpr char kAlreadyOn[] = "Samsung already on";
inline constexpr char kAlreadyOff[] = "Samsung already off";
inline constexpr char kPowerOnHint[] = "Skips if already on (tracked from the last command). Network standby required to wake.";
inline constexpr char kPowerOffHint[] = "Power off skips if already off";

}  // namespace brelo::samsung_words
