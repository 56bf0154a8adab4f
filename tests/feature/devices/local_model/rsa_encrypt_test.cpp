// Password encryption for the RSA web logins, checked by decrypting with the
// private half of a key made in the test.
#include <memory>

#include <QByteArray>
#include <QUrl>

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "fakes/rsa_test_key.h"
#include "feature/devices/local_model/rsa_encrypt.h"

namespace brelo {
namespace rsa_encrypt_test {

namespace {

using TestKey = test::RsaTestKey;

TEST(RSAEncrypt, RoundTripsRandomlyPaddedAndUriEncoded) {
  TestKey key(1024);
  const QString password = QStringLiteral("pässwörd+/=");
  const QString a = RSAEncrypt(password, key.modulusHex(), QStringLiteral("10001")).encrypt();
  const QString b = RSAEncrypt(password, key.modulusHex().toUpper()).encrypt();
  EXPECT_NE(a, b);
  EXPECT_EQ(key.decrypt(a), password.toUtf8());
  EXPECT_EQ(key.decrypt(b), password.toUtf8());
  for (const QString& s : {a, b}) {
    EXPECT_FALSE(s.contains(QLatin1Char('+')) || s.contains(QLatin1Char('/')) || s.contains(QLatin1Char('=')));
    // One block of the modulus's length.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromPercentEncoding(s.toLatin1())).size(), 128);
  }
  EXPECT_EQ(key.decrypt(RSAEncrypt(QString(), key.modulusHex()).encrypt()), QByteArray());
}

TEST(RSAEncrypt, RefusesBadKeysAndOverlongPasswords) {
  TestKey key(1024);
  EXPECT_THROW(RSAEncrypt("pw", "xyz", "10001").encrypt(), RsaEncryptError);
  EXPECT_THROW(RSAEncrypt("pw", "", "10001").encrypt(), RsaEncryptError);
  EXPECT_THROW(RSAEncrypt("pw", key.modulusHex(), "-10001").encrypt(), RsaEncryptError);
  EXPECT_THROW(RSAEncrypt("pw", key.modulusHex(), "0").encrypt(), RsaEncryptError);
  // 1024-bit key: at most 117 bytes fit in one block.
  EXPECT_NO_THROW(RSAEncrypt(QString(117, QLatin1Char('a')), key.modulusHex()).encrypt());
  EXPECT_THROW(RSAEncrypt(QString(118, QLatin1Char('a')), key.modulusHex()).encrypt(), RsaEncryptError);
}

}  // namespace
}  // namespace rsa_encrypt_test
}  // namespace brelo
