#pragma once
// Protection of secrets at rest (device passwords, endpoint credentials):
// AES-256-GCM with a per-user key kept in the support directory (mode 0600).
// A protected value is the marker prefix followed by Base64 of nonce,
// ciphertext and tag; a value without the prefix is plain text.
#include <stdexcept>

#include <QByteArray>
#include <QString>

namespace brelo {

class SecretStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SecretStore {
 public:
  static constexpr const char* kMarker = "enc:v1:";
  static constexpr const char* kKeyFileName = "secret.key";

  static bool isProtected(const QString& value);
  // Empty values and values already protected are returned as they are.
  // Raises SecretStoreError when the key cannot be read or created.
  static QString protect(const QString& plain);
  // Plain values pass through; a protected value that cannot be decrypted
  // (other key, damaged) gives the empty text and a log line.
  static QString unprotect(const QString& value);

  static QByteArray encryptBytes(const QByteArray& plain);
  static std::optional<QByteArray> decryptBytes(const QByteArray& sealed);

  // Forgets the cached key (tests that switch support directories).
  static void resetCache();
};

}  // namespace brelo
