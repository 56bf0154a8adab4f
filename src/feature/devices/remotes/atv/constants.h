#pragma once
// The Android TV remote protocol's words, ports and texts, in one place.
namespace brelo::atv_words {

inline constexpr int kPairingPort = 6467;
inline constexpr int kRemotePort = 6466;
inline constexpr char kClientName[] = "Brelo Control";
inline constexpr char kServiceName[] = "atvremote";
inline constexpr char kClientVersion[] = "1.0.0";
inline constexpr char kClientDescriptionVendorId[] = "1";
inline constexpr int kProtocolVersion = 2;
inline constexpr int kStatusOk = 200;
inline constexpr long long kDefaultFeatures = 615;
// The code the TV shows: hexadecimal symbols, six of them.
inline constexpr int kEncodingHexadecimal = 3;
inline constexpr int kCodeLength = 6;
// Client role in the options message; configuration answers with the same.
inline constexpr int kPreferredRole = 1;
inline constexpr int kKeyDirectionShort = 3;
inline constexpr int kMaxFrame = 16 * 1024 * 1024;

// Identity.
inline constexpr char kCommonName[] = "Brelo Control";
inline constexpr char kAltName[] = "brelo-control";
inline constexpr int kValidityDays = 3650;

// Codec errors.
inline constexpr char kMustBePositive[] = "must be positive";
inline constexpr char kCannotBeEmpty[] = "cannot be empty";
inline constexpr char kInvalidField0[] = "Invalid protobuf field 0";
inline constexpr char kTruncatedField[] = "Truncated protobuf field";
inline constexpr char kTruncated64[] = "Truncated 64-bit protobuf field";
inline constexpr char kTruncated32[] = "Truncated 32-bit protobuf field";
inline constexpr char kUnsupportedWireType[] = "Unsupported protobuf wire type ";
inline constexpr char kBadVarint[] = "Truncated or oversized varint";

// Client errors.
inline constexpr char kDisposed[] = "ATV remote client has been disposed";
inline constexpr char kNotConnected[] = "ATV remote is not connected";
inline constexpr char kNoMapping[] = "ATV has no mapping for ";
inline constexpr char kPairingFailedStatus[] = "Android TV pairing failed (status ";
inline constexpr char kExpectedField[] = "Expected pairing field ";
inline constexpr char kFromAndroidTv[] = " from Android TV";
inline constexpr char kPinFormat[] = "Android TV pairing PIN must be six hexadecimal characters";
inline constexpr char kPinIncorrect[] = "Android TV pairing PIN is incorrect";
inline constexpr char kNoPeerCertificate[] = "Pairing socket did not expose its peer certificate";
inline constexpr char kFrameTooLarge[] = "ATV protobuf frame is too large";
inline constexpr char kEndedInFrame[] = "ATV socket ended during a protobuf frame";
inline constexpr char kRemoteClosed[] = "Android TV closed the remote connection";
inline constexpr char kTvSilent[] = "Android TV stopped answering; the remote connection was closed";
inline constexpr char kNotRsa[] = "Certificate does not contain an RSA key";
inline constexpr char kUnsignedExpected[] = "Expected unsigned integer";
inline constexpr char kPairingTimeout[] = "Android TV pairing reply timed out";
inline constexpr char kPairingClosed[] = "Android TV closed the pairing connection";
inline constexpr char kReadyTimeout[] = "Android TV remote did not become ready (timed out)";
inline constexpr char kBadIdentity[] = "Android TV client certificate or key is missing or unreadable";

}  // namespace brelo::atv_words
