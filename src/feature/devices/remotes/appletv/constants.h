#pragma once
// The Apple TV remote's wire words and texts, in one place.
namespace brelo::appletv_words {

// --- OPACK and TLV8 ---
inline constexpr char kOpackEnd[] = "Unexpected end of OPACK data";
inline constexpr char kOpackBadTag[] = "Unsupported OPACK tag 0x";
inline constexpr char kOpackNotMap[] = "Expected OPACK map, got ";
inline constexpr char kOpackTooDeep[] = "OPACK nesting deeper than 64 levels";
inline constexpr char kOpackBadText[] = "Invalid UTF-8 in OPACK text";
inline constexpr char kOpackRange[] = "OPACK data out of range";
inline constexpr int kOpackMaxDepth = 64;
inline constexpr char kTlvTruncated[] = "Truncated TLV8 value for tag ";

// --- companion framing ---
inline constexpr int kMaxFramePayload = 1048576;
inline constexpr char kSocketNotConnected[] = "Companion socket not connected";
inline constexpr char kSocketClosed[] = "Companion socket closed";
inline constexpr char kFrameTooLarge[] = "Companion frame too large (";
inline constexpr char kCipherTooShort[] = "Ciphertext too short for Poly1305 tag";
inline constexpr char kAuthFailed[] = "ChaCha20-Poly1305 authentication failed";

// --- pairing ---
inline constexpr char kNeedInitAndPin[] = "Call initialize() and step1(pin) first";
inline constexpr char kSrpNotReady[] = "SRP session not ready";
inline constexpr char kM6Missing[] = "PS-Msg06 missing identifier/public key";
inline constexpr char kNeedInit[] = "Call initialize() first";
inline constexpr char kPvM2Missing[] = "PV-Msg02 missing fields";
inline constexpr char kWrongDeviceId[] = "Incorrect device identifier in pair-verify";
inline constexpr char kBadPvSignature[] = "Pair-verify signature invalid";
inline constexpr char kVerify1Missing[] = "verify1 not completed";
inline constexpr char kOddHex[] = "Odd-length hex: ";
inline constexpr char kSetupSignInfo[] = "Pair-Setup-Controller-Sign-Info";
inline constexpr char kSetupSignSalt[] = "Pair-Setup-Controller-Sign-Salt";
inline constexpr char kSetupEncryptInfo[] = "Pair-Setup-Encrypt-Info";
inline constexpr char kSetupEncryptSalt[] = "Pair-Setup-Encrypt-Salt";
inline constexpr char kVerifyEncryptInfo[] = "Pair-Verify-Encrypt-Info";
inline constexpr char kVerifyEncryptSalt[] = "Pair-Verify-Encrypt-Salt";
inline constexpr char kClientEncrypt[] = "ClientEncrypt-main";
inline constexpr char kServerEncrypt[] = "ServerEncrypt-main";
inline constexpr char kPsMsg05[] = "PS-Msg05";
inline constexpr char kPsMsg06[] = "PS-Msg06";
inline constexpr char kPvMsg02[] = "PV-Msg02";
inline constexpr char kPvMsg03[] = "PV-Msg03";
inline constexpr char kPairSetup[] = "Pair-Setup";

// --- the client ---
inline constexpr char kDeviceName[] = "Brelo Control";
inline constexpr char kSystemInfoVersion[] = "170.18";
inline constexpr char kSystemInfoModel[] = "iPhone14,2";
// The TV's reverse-domain identifier of its remote-control services, as its
// public protocol documentation gives it.
inline constexpr char kRemoteServiceType[] = "com.apple.tvremoteservices";
inline constexpr char kProtocolVersion[] = "1.2";
inline constexpr char kDisposedClient[] = "CompanionClient disposed";
inline constexpr char kNotConnected[] = "Not connected";
inline constexpr char kDisconnected[] = "Disconnected";
inline constexpr char kSessionNoC[] = "Companion _sessionStart missing _c";
inline constexpr char kSessionNoSid[] = "Companion _sessionStart missing remote _sid";
inline constexpr char kCompanionError[] = "Companion error: ";
inline constexpr char kAuthMissingPd[] = "Auth frame missing _pd";
inline constexpr char kAuthErrorTlv[] = "Companion auth error TLV present (0x";
inline constexpr char kNoRequestPin[] = "Pairing required but requestPin was not provided";
inline constexpr char kM2Missing[] = "Pair-setup M2 missing salt/public key";
inline constexpr char kPairingCancelled[] = "Pairing cancelled";
inline constexpr char kProofMismatch[] = "Apple TV SRP proof mismatch";
inline constexpr char kM6NoData[] = "Pair-setup M6 missing encrypted data";
inline constexpr char kPvM2NoFields[] = "Pair-verify M2 missing fields";
inline constexpr char kNoMapping[] = "Apple TV has no mapping for ";
inline constexpr char kRemoteNotConnected[] = "Apple TV remote is not connected";
inline constexpr char kRequestTimedOut[] = "Companion request timed out";
inline constexpr char kConnectTimedOut[] = "Companion connect timed out";
inline constexpr char kDecodeFailedLog[] = "Companion decode failed: ";
inline constexpr char kFrameErrorLog[] = "Companion frame error: ";

// --- the controller, the device and discovery ---
inline constexpr char kModelId[] = "-17";
inline constexpr char kBrand[] = "Apple TV";
inline constexpr int kDefaultPort = 49152;
inline constexpr char kServiceType[] = "_companion-link._tcp";
inline constexpr char kConnecting[] = "Connecting to Apple TV\u2026";
inline constexpr char kEnterPin[] = "Enter the PIN shown on the Apple TV";
inline constexpr char kConnectionFailed[] = "Apple TV connection failed";
inline constexpr char kDisposed[] = "Disposed";
inline constexpr char kPinTimedOut[] = "Timed out waiting for Apple TV PIN";
inline constexpr char kNotReady[] = "Apple TV remote is not ready";

// --- the page ---
inline constexpr char kTitle[] = "Apple TV Remote";
inline constexpr unsigned kAccentArgb = 0xFF8E8E93;
inline constexpr char kPowerOnHint[] = "Wake requires the Apple TV to be reachable on the network.";
inline constexpr char kPowerOffHint[] = "Sleep";
inline constexpr char kMenuLayout[] = "Apple TV remote";
inline constexpr char kMenuLayoutValue[] = "layout-appletv";
inline constexpr char kPinTitle[] = "Apple TV pairing PIN";
inline constexpr char kPinHint[] = "4-digit PIN from the TV";
inline constexpr char kPinCancel[] = "Cancel";
inline constexpr char kPinPair[] = "Pair";

}  // namespace brelo::appletv_words
