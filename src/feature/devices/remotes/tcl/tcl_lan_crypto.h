#pragma once
// The TCL LAN protocol's framing (a 4-byte big-endian length, then the
// payload) and its payload cipher: AES-128-CBC with PKCS#7 padding, each
// message on its own from the same initialisation vector.
#include <optional>

#include <QByteArray>

namespace brelo {

class TclLanCrypto {
 public:
  static QByteArray buildFrame(const QByteArray& payload);
  // The first four bytes as an unsigned big-endian length; absent with fewer.
  static std::optional<quint32> parseFrameLength(const QByteArray& bytes);

  // The protocol key: the sealed setting, or its shipped value when unset,
  // unreadable or not 16 bytes long.
  static QByteArray keyBytes();
  // The protocol's initialisation vector.
  static const QByteArray& ivBytes();

  // Pads and encrypts; `iv` defaults to the protocol's.
  static QByteArray encrypt(const QByteArray& plain, const QByteArray& iv = ivBytes());
  // Decrypts and unpads leniently; an argument error when the length is not a
  // multiple of 16 (empty input comes back unchanged).
  static QByteArray decrypt(const QByteArray& cipher, const QByteArray& iv = ivBytes());

  static QByteArray pkcs7Pad(const QByteArray& bytes);
  // Strips a well-formed padding; anything else comes back unchanged.
  static QByteArray pkcs7Unpad(const QByteArray& bytes);

  // Raw CBC over whole 16-byte blocks, no padding: a fresh cipher per call.
  static QByteArray cbcProcess(const QByteArray& input, bool encrypting, const QByteArray& key, const QByteArray& iv);
};

}  // namespace brelo
