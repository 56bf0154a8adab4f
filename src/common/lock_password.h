#pragma once
// Lock passwords (the per-device user lock) are kept as salted PBKDF2 hashes
// whose text names the scheme: "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in Base64). A stored value without that prefix is a plain
// password of an older record and is matched by comparing the texts.
#include <QString>

namespace brelo::lock_password {

inline constexpr const char* kScheme = "pbkdf2-sha256";
inline constexpr int kIterations = 120000;
inline constexpr int kSaltBytes = 16;
inline constexpr int kHashBytes = 32;

// A fresh random salt each call; raises std::runtime_error when the random
// source or the hash fails.
QString protect(const QString& password, int iterations = kIterations);
bool isProtected(const QString& stored);
// An empty stored value matches only an empty entry; a malformed protected
// value matches nothing.
bool matches(const QString& stored, const QString& entry);

}  // namespace brelo::lock_password
