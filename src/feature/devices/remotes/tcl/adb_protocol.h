#pragma once
// The Android Debug Bridge wire message: a 24-byte little-endian header
// (command, two arguments, payload length, payload checksum, magic = the
// command's complement), then the payload.
#include <cstdint>
#include <optional>

#include <QByteArray>

namespace brelo::adb {

inline constexpr std::uint32_t kCnxn = 0x4e584e43;
inline constexpr std::uint32_t kAuth = 0x48545541;
inline constexpr std::uint32_t kOpen = 0x4e45504f;
inline constexpr std::uint32_t kOkay = 0x59414b4f;
inline constexpr std::uint32_t kClse = 0x45534c43;
inline constexpr std::uint32_t kWrte = 0x45545257;

inline constexpr std::uint32_t kVersion = 0x01000000;
inline constexpr std::uint32_t kMaxPayload = 256 * 1024;
inline constexpr std::uint32_t kAuthToken = 1;
inline constexpr std::uint32_t kAuthSignature = 2;
inline constexpr std::uint32_t kAuthRsaPublicKey = 3;
inline constexpr int kHeaderSize = 24;
// The largest payload a peer may announce to us.
inline constexpr std::uint32_t kMaxAcceptedPayload = 1024 * 1024;

struct Header {
  std::uint32_t command = 0;
  std::uint32_t arg0 = 0;
  std::uint32_t arg1 = 0;
  std::uint32_t length = 0;
  std::uint32_t checksum = 0;
  std::uint32_t magic = 0;
};

struct Message {
  std::uint32_t command = 0;
  std::uint32_t arg0 = 0;
  std::uint32_t arg1 = 0;
  QByteArray payload;
};

// The byte sum of the payload.
std::uint32_t checksum(const QByteArray& payload);
QByteArray encode(const Message& message);
// The header of the first 24 bytes; absent with fewer. A wrong magic throws
// a format error.
std::optional<Header> decodeHeader(const QByteArray& bytes);
// One whole message from the start of `buffer` (removed from it), or absent
// while incomplete. Format errors: bad magic, a payload over the limit, a
// checksum that does not match (checked for the classic protocol version).
std::optional<Message> takeMessage(QByteArray& buffer, bool verifyChecksum = true);

}  // namespace brelo::adb
