#pragma once
// Texts, request paths and query keys of the decoders' CGI interface.

namespace brelo::remotes::vorrin {

inline constexpr const char* kGetPlaylistPath = "/get_playlist";
inline constexpr const char* kGetVoposPath = "/get_vopos";
inline constexpr const char* kGetStatusPath = "/get_status";
inline constexpr const char* kSetPlaylistPath = "/set_playlist";
inline constexpr const char* kSetVoposPath = "/set_vopos";

inline constexpr const char* kSetPlaylistFailed = "set_playlist failed: ";
inline constexpr const char* kSetVoposFailed = "set_vopos failed: ";
inline constexpr const char* kApplyPlaylistUrisFailed = "applyPlaylistUris failed: ";
inline constexpr const char* kApplyLayoutPresetFailed = "applyLayoutPreset failed: ";
inline constexpr const char* kSetVoposFailedAfterWnd = "set_vopos failed after wnd=";

inline constexpr const char* kDigestAuthFailed = "Digest auth failed (401)";
inline constexpr const char* kBasicAuthFailed = "Basic auth failed (401)";
// A user name or password with a line break would split the request header.
inline constexpr const char* kCredentialLineBreak = "Decoder credentials must not contain line breaks";

inline constexpr const char* kDemoAddress = "999.999.999.999";

inline constexpr const char* kBuiltin1x1Id = "builtin_1x1";
inline constexpr const char* kBuiltin2x2Id = "builtin_2x2";

// Keys of the decoder page's settings inside the record's data object.
inline constexpr const char* kPresetsKey = "vorrinLayoutPresets";
inline constexpr const char* kFavoriteIdsKey = "vorrinLayoutFavoriteIds";
inline constexpr const char* kPollModeKey = "vorrinPollMode";
inline constexpr const char* kCurrentStateKey = "vorrinCurrentState";

// Settings of the factory account used when a record has no credentials.
inline constexpr const char* kDefaultUserPref = "vorrin_default_username";
inline constexpr const char* kDefaultPasswordPref = "vorrin_default_password";
inline constexpr const char* kShippedPassword = "tewpo";
// Placeholder until a decoder confirms the factory account's name.
inline constexpr const char* kShippedUserName = "admin";

}  // namespace brelo::remotes::vorrin
