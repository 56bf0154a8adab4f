#pragma once
// The ADB client's RSA-2048 identity: kept as five hexadecimal texts (n, e, d,
// p, q) in the device record, it signs the daemon's AUTH token (PKCS#1 v1.5
// over the token as a SHA-1 digest) and gives the public key in Android's
// own blob form for a first-time approval.
#include <memory>

#include <QByteArray>
#include <QMap>
#include <QString>

typedef struct evp_pkey_st EVP_PKEY;

namespace brelo {

class AdbKeyPair {
 public:
  // A fresh 2048-bit key with exponent 65537.
  static AdbKeyPair generate();
  // From "n", "e", "d", "p", "q" (lower-case hex); throws on a value that
  // does not parse or a key OpenSSL refuses.
  static AdbKeyPair fromMap(const QMap<QString, QString>& map);

  QMap<QString, QString> toMap() const;
  // The first 8 hex digits of the modulus.
  QString shortFingerprint() const;
  QByteArray signToken(const QByteArray& token) const;
  // Base64 of the 524-byte Android public key, a blank, `comment`, a NUL.
  QByteArray publicKeyPayload(const QByteArray& comment = QByteArrayLiteral("brelo@control")) const;
  // The 524-byte Android form alone.
  QByteArray androidPublicKey() const;

  EVP_PKEY* pkey() const { return m_key.get(); }

 private:
  explicit AdbKeyPair(std::shared_ptr<EVP_PKEY> key);
  std::shared_ptr<EVP_PKEY> m_key;
};

}  // namespace brelo
