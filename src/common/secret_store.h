#pragma once
// Protection of secrets at rest (device passwords, endpoint credentials):
// AES-256-GCM with a per-user key kept in the support directory (mode 0600).
// A protected value is the marker prefix followed by Base64 of nonce,
// ciphertext and tag; a value without the prefix is plain text.
#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QString>

namespace brelo {

class SecretStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What reading a stored value found.
enum class SecretState {
  plain,       // stored in the clear (written before protection, or never sealed)
  opened,      // sealed and opened with this user's key
  unreadable,  // sealed, but this key does not open it (key file lost or replaced, damaged)
};

struct OpenedSecret {
  SecretState state = SecretState::plain;
  // The plain text; for an unreadable value the sealed text as stored, so
  // that writing it back keeps it sealed (see protect).
  QString value;
};

class SecretStore {
 public:
  static constexpr const char* kMarker = "enc:v1:";
  static constexpr const char* kKeyFileName = "secret.key";
  // Shown and logged when a sealed value cannot be opened.
  static constexpr const char* kKeyMissingMessage =
      "Stored passwords cannot be read: the key that protects them (secret.key) is missing or was replaced. "
      "They stay sealed until the original key file is restored.";

  // True for text that has the marker prefix (a sealed value, or a typed
  // text that happens to start like one).
  static bool isProtected(const QString& value);
  // The sealed form of a typed value. Empty values stay empty. A value that is
  // already sealed with this key, or a sealed value that open() could not
  // read, is returned as it is; any other text is sealed, also one that
  // starts with the marker. Raises SecretStoreError when the key cannot be
  // read or created.
  static QString protect(const QString& plain);
  // Reads a stored value: plain text, opened, or unreadable (kept sealed and
  // remembered, with one log line naming the missing key).
  static OpenedSecret open(const QString& stored);
  // Plain values pass through; a protected value that cannot be decrypted
  // (other key, damaged) gives the empty text and a log line.
  static QString unprotect(const QString& value);
  // True for a sealed text that open() could not read in this run.
  static bool isUnreadable(const QString& value);
  // kKeyMissingMessage once a sealed value could not be opened in this run,
  // else the empty text.
  static QString problem();

  static QByteArray encryptBytes(const QByteArray& plain);
  static std::optional<QByteArray> decryptBytes(const QByteArray& sealed);

  // Forgets the cached key (tests that switch support directories).
  static void resetCache();
  // Forgets which values were unreadable (tests).
  static void resetUnreadable();
};

}  // namespace brelo
