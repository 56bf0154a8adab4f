#pragma once
// The Roku remote's wire words, stored keys and user texts, in one place.
namespace brelo::roku_words {

// ECP: plain HTTP on the player's own port.
inline constexpr int kEcpPort = 8060;
inline constexpr char kSegQuery[] = "query";
inline constexpr char kSegDeviceInfo[] = "device-info";
inline constexpr char kSegApps[] = "apps";
inline constexpr char kSegIcon[] = "icon";
inline constexpr char kSegKeypress[] = "keypress";
inline constexpr char kSegLaunch[] = "launch";
inline constexpr char kLiteralPrefix[] = "Lit_";
// Characters a pasted text may send at most.
inline constexpr int kMaxTextChars = 256;

// Client failures.
inline constexpr char kNoMapping[] = "Roku ECP has no mapping for ";
inline constexpr char kEmptyKeyName[] = "Roku ECP keypress name is empty";
inline constexpr char kOneCharacter[] = "keypressLiteral expects exactly one character";
inline constexpr char kEmptyAppId[] = "Roku ECP launch needs a non-empty app id";
inline constexpr char kKeypressFailed[] = "Roku ECP keypress failed (";
inline constexpr char kLaunchFailed[] = "Roku ECP launch failed (";
inline constexpr char kFailedFor[] = ") for ";

// Controller texts.
inline constexpr char kChecking[] = "Checking Roku at ";
inline constexpr char kCannotReach[] =
    "Cannot reach Roku. Enable Control by mobile apps and stay on the same network.";
inline constexpr char kUnreachable[] = "Roku unreachable: ";
inline constexpr char kDisposed[] = "Roku remote disposed";

// The keyboard pad.
inline constexpr char kKeyboardHelp[] =
    "Use while the Roku on-screen keyboard is open. Each key sends one ECP character.";
inline constexpr char kPasteLabel[] = "Paste & send";
inline constexpr char kPasteHint[] = "Type or paste, then Send";
inline constexpr char kSend[] = "Send";
inline constexpr char kNothingToSend[] = "Nothing to send after removing control characters.";
// "Sent first " 256 " of " count " characters."
inline constexpr char kSentFirst[] = "Sent first %1 of %2 characters.";

// The channel strip and picker.
inline constexpr char kMyChannelsHeading[] = "MY CHANNELS";
inline constexpr char kEdit[] = "Edit";
inline constexpr char kNoChannelsHint[] = "No channels pinned yet \u2014 tap to pick from this Roku";
inline constexpr char kPickerTitle[] = "My channels";
inline constexpr char kSave[] = "Save";
inline constexpr char kPickerHelp[] =
    "Pick channels to pin on the remote. Tap a channel to launch it, long-press to reorder later.";
inline constexpr char kCouldNotLoad[] =
    "Could not load channels from this Roku. Make sure it is reachable and try again.";

// The device class's model id.
inline constexpr char kModelId[] = "-10";

// Stored preferences.
inline constexpr char kPrefPadLayout[] = "remote_roku_pad_layout";
inline constexpr char kPrefFavoriteApps[] = "remote_roku_favorite_apps";
inline constexpr char kLayoutGraphic[] = "graphic";
inline constexpr char kLayoutGrid[] = "grid";

// The page.
inline constexpr char kRoute[] = "/MainPageRemoteRoku";
inline constexpr char kTitle[] = "Roku Remote";
inline constexpr char kBrand[] = "Roku";
inline constexpr unsigned kAccentArgb = 0xFF6C2BD9;
inline constexpr char kPowerOnHint[] = "Power on requires the Roku to be reachable on the network (standby networking).";
inline constexpr char kPowerOffHint[] = "Power off";
inline constexpr char kMenuGraphic[] = "Graphic remote";
inline constexpr char kMenuGrid[] = "Grid (all ECP keys)";
inline constexpr char kMenuValueGraphic[] = "layout-graphic";
inline constexpr char kMenuValueGrid[] = "layout-grid";

}  // namespace brelo::roku_words
