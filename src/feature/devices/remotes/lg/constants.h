#pragma once
// The LG webOS TV remote's wire words and texts, in one place.
namespace brelo::lg_words {

inline constexpr int kPort = 3001;

// The registration manifest. The TV shows the application's name on its
// prompt; the identifiers are those public SSAP clients register with, and
// the serial and signature are fixed texts of the manifest's forms (the TV
// does not verify them for a prompt pairing).
inline constexpr char kAppName[] = "Brelo Control";
inline constexpr char kVendorName[] = "Brelo";
inline constexpr char kAppId[] = "com.lge.test";
inline constexpr char kVendorId[] = "com.lge";
inline constexpr char kCreated[] = "20140509";
inline constexpr char kAppVersion[] = "1.1";
inline constexpr char kLocaleEnUs[] = "en-US";
inline constexpr char kSerial[] = "42a41c1635c785ff2eb77aaf1fba3907";
inline constexpr char kSignature[] =
    "I2wYJ08BMs1G1mAKFfD3LgtKZPKEbt5kmOmtyTfql7OJud2DUW9ItEjXg6oU7gSFJhEgB+n6STlg9mkpPv2fw7O9R6aLZZNKgc7c";
inline constexpr char kPairingPrompt[] = "PROMPT";
inline constexpr const char* kPermissions[] = {
    "LAUNCH",
    "LAUNCH_WEBAPP",
    "APP_TO_APP",
    "CONTROL_AUDIO",
    "CONTROL_INPUT_MEDIA_PLAYBACK",
    "CONTROL_POWER",
    "READ_CURRENT_CHANNEL",
    "READ_RUNNING_APPS",
    "READ_INPUT_DEVICE_LIST",
    "CONTROL_INPUT_JOYSTICK",
    "CONTROL_INPUT_TEXT",
    "CONTROL_MOUSE_AND_KEYBOARD",
    "CONTROL_INPUT_TV",
    "READ_TV_CHANNEL_LIST",
    "WRITE_NOTIFICATION_TOAST",
    "CONTROL_TV_SCREEN",
};

// Message types and fields.
inline constexpr char kTypeRegister[] = "register";
inline constexpr char kTypeRegistered[] = "registered";
inline constexpr char kTypeRequest[] = "request";
inline constexpr char kTypeResponse[] = "response";
inline constexpr char kTypeError[] = "error";
inline constexpr char kClientKeyField[] = "client-key";
inline constexpr char kRequestIdPrefix[] = "req_";

// The platform's network-input service, which hands out the pointer socket.
inline constexpr char kNetworkInputService[] = "com.webos.service.networkinput";
inline constexpr char kPointerSocketMethod[] = "/getPointerInputSocket";
inline constexpr char kGetMuteUri[] = "ssap://audio/getMute";

// Errors the client raises.
inline constexpr char kNotReady[] = "LG remote is not ready";
inline constexpr char kChannelClosed[] = "LG channel closed";
inline constexpr char kWebOsChannelClosed[] = "LG webOS channel closed";
inline constexpr char kPointerUnavailable[] = "LG pointer socket unavailable";
inline constexpr char kPointerPathMissing[] = "LG pointer socket path missing";
inline constexpr char kBadMessage[] = "Bad LG message: ";
inline constexpr char kLgError[] = "LG error";
inline constexpr char kDisconnected[] = "disconnected";
inline constexpr char kNoButton[] = "No LG button for ";
inline constexpr char kNoSsapUri[] = "No LG SSAP URI for ";
inline constexpr char kApprovalTimedOut[] = "Timed out waiting for approval on the LG TV";
inline constexpr char kPointerLogPrefix[] = "LgWebOsClient: pointer socket unavailable: ";

// The controller and the page.
inline constexpr char kModelId[] = "-12";
inline constexpr char kBrand[] = "LG TV";
inline constexpr char kTitle[] = "LG webOS Remote";
inline constexpr unsigned kAccentArgb = 0xFFA50034;
inline constexpr char kConnecting[] = "Connecting to LG TV\u2026";
inline constexpr char kAcceptOnTv[] = "Accept the pairing prompt on the TV";
inline constexpr char kConnectionFailed[] = "LG connection failed";
inline constexpr char kNavigationLimited[] = "Connected (navigation limited \u2014 pointer socket unavailable)";
inline constexpr char kPowerOnHint[] = "Power on requires the TV to be reachable on the network (standby networking).";
inline constexpr char kPowerOffHint[] = "Power off";

}  // namespace brelo::lg_words
