#pragma once
// Encrypts a login password with the RSA public key a switch reports in
// answer to its login query (RSAES-PKCS1-v1_5, as those web logins expect),
// giving percent-encoded Base64 ready for a form body.
#include <stdexcept>

#include <QString>

namespace brelo {

class RsaEncryptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RSAEncrypt {
 public:
  static constexpr const char* kDefaultExponent = "10001";

  RSAEncrypt(QString password, QString modulusHex, QString exponentHex = QString::fromLatin1(kDefaultExponent));

  // Raises RsaEncryptError when the modulus or exponent is not hexadecimal
  // or the password does not fit in one block. Random padding: every call
  // gives a different text.
  QString encrypt() const;

 private:
  QString m_password;
  QString m_modulusHex;
  QString m_exponentHex;
};

}  // namespace brelo
