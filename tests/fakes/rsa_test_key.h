#pragma once
// An RSA key made for a test: the modulus a switch fake hands out and the
// private half that checks what a login sent.
#include <QByteArray>
#include <QString>

typedef struct evp_pkey_st EVP_PKEY;

namespace brelo::test {

class RsaTestKey {
 public:
  explicit RsaTestKey(unsigned bits = 1024);
  ~RsaTestKey();
  RsaTestKey(const RsaTestKey&) = delete;
  RsaTestKey& operator=(const RsaTestKey&) = delete;

  // Lower-case hexadecimal modulus.
  const QString& modulusHex() const { return m_modulusHex; }
  // Decrypts percent-encoded Base64 PKCS#1 v1.5 ciphertext; "<decrypt failed>" otherwise.
  QByteArray decrypt(const QString& encoded) const;

 private:
  EVP_PKEY* m_key = nullptr;
  QString m_modulusHex;
};

}  // namespace brelo::test
