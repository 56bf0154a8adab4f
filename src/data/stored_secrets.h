#pragma once
// Secrets inside a stored device map are sealed with SecretStore: the login
// password and, inside the record's "data" text, the user-lock password and
// the pairing secrets of TV remotes. The in-memory record keeps them as plain
// text; only the stored form is sealed.
#include <optional>

#include <QString>
#include <QStringList>

#include "common/secret_store.h"

#include "common/json_fwd.h"

namespace brelo {

namespace StoredSecretKeys {
// Members of the "data" object whose text values are secrets.
inline constexpr const char* kPairToken = "pairToken";
inline constexpr const char* kClientKey = "clientKey";
inline constexpr const char* kAppleTvCredentials = "appleTvCredentials";
inline constexpr const char* kAtvKeyPem = "atvKeyPem";
// An object (the RSA key pair); stored as one sealed text of its JSON form.
inline constexpr const char* kAdbKey = "adbKey";
inline constexpr const char* kInstaller = "installer";
inline constexpr const char* kUserLockPassword = "userLockPassword";
}  // namespace StoredSecretKeys

struct OpenedStoredText {
  QString text;
  // A secret was stored in the clear: the row should be written back sealed.
  bool hadPlain = false;
  // A sealed secret could not be opened; it stays sealed in `text`.
  bool unreadable = false;
};

class StoredSecrets {
 public:
  // Opens one stored secret text in place: true when it was sealed and is now
  // plain; a plain text sets `hadPlain` (when not empty), an unreadable one
  // stays sealed and sets `unreadable`.
  static bool openText(QString& text, OpenedStoredText& flags);
  // The "data" text with its secret members sealed; text that is not a JSON
  // object, or holds no secret, is returned unchanged.
  static QString sealData(const QString& data);
  // The "data" text with its sealed members opened.
  static OpenedStoredText openData(const QString& stored);

  // A device map (toMap form) for the box: password and data secrets sealed.
  static Json sealDeviceMap(Json map);
  // Opens the secrets of a stored device map in place; `text` of the result
  // is unused.
  static OpenedStoredText openDeviceMap(Json& map);

  // A preference that holds a secret: absent when not stored. A value stored
  // in the clear is written back sealed; an unreadable one is left as it is.
  static std::optional<OpenedSecret> readPreference(const QString& key);
  // Stores the sealed form of `value` (an unreadable sealed text stays as it is).
  static void writePreference(const QString& key, const QString& value);
  // The password prefilled on new devices: the setting, or its shipped value
  // when it was never set (or cannot be unsealed).
  static QString defaultDevicePassword();
};

}  // namespace brelo
