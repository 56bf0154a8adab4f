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

#include "feature/devices/local_model/rsa_encrypt.h"

namespace brelo {
namespace {

struct TestKey {
  EVP_PKEY* key = nullptr;
  QString modulusHex;
  explicit TestKey(unsigned bits) {
    key = EVP_RSA_gen(bits);
    BIGNUM* n = nullptr;
    EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_N, &n);
    char* hex = BN_bn2hex(n);
    modulusHex = QString::fromLatin1(hex).toLower();
    OPENSSL_free(hex);
    BN_free(n);
  }
  ~TestKey() { EVP_PKEY_free(key); }

  QByteArray decrypt(const QString& encoded) const {
    const QByteArray cipher = QByteArray::fromBase64(QByteArray::fromPercentEncoding(encoded.toLatin1()));
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    EVP_PKEY_decrypt_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
    size_t len = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(cipher.constData());
    EVP_PKEY_decrypt(ctx, nullptr, &len, in, static_cast<size_t>(cipher.size()));
    QByteArray out(static_cast<qsizetype>(len), '\0');
    const int ok = EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &len, in,
                                    static_cast<size_t>(cipher.size()));
    EVP_PKEY_CTX_free(ctx);
    if (ok <= 0) return "<decrypt failed>";
    out.resize(static_cast<qsizetype>(len));
    return out;
  }
};

TEST(RSAEncrypt, RoundTripsRandomlyPaddedAndUriEncoded) {
  TestKey key(1024);
  const QString password = QStringLiteral("pässwörd+/=");
  const QString a = RSAEncrypt(password, key.modulusHex, QStringLiteral("10001")).encrypt();
  const QString b = RSAEncrypt(password, key.modulusHex.toUpper()).encrypt();
  EXPECT_NE(a, b);
  EXPECT_EQ(key.decrypt(a), password.toUtf8());
  EXPECT_EQ(key.decrypt(b), password.toUtf8());
  for (const QString& s : {a, b}) {
    EXPECT_FALSE(s.contains(QLatin1Char('+')) || s.contains(QLatin1Char('/')) || s.contains(QLatin1Char('=')));
    // One block of the modulus's length.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromPercentEncoding(s.toLatin1())).size(), 128);
  }
  EXPECT_EQ(key.decrypt(RSAEncrypt(QString(), key.modulusHex).encrypt()), QByteArray());
}

TEST(RSAEncrypt, RefusesBadKeysAndOverlongPasswords) {
  TestKey key(1024);
  EXPECT_THROW(RSAEncrypt("pw", "xyz", "10001").encrypt(), RsaEncryptError);
  EXPECT_THROW(RSAEncrypt("pw", "", "10001").encrypt(), RsaEncryptError);
  EXPECT_THROW(RSAEncrypt("pw", key.modulusHex, "-10001").encrypt(), RsaEncryptError);
  EXPECT_THROW(RSAEncrypt("pw", key.modulusHex, "0").encrypt(), RsaEncryptError);
  // 1024-bit key: at most 117 bytes fit in one block.
  EXPECT_NO_THROW(RSAEncrypt(QString(117, QLatin1Char('a')), key.modulusHex).encrypt());
  EXPECT_THROW(RSAEncrypt(QString(118, QLatin1Char('a')), key.modulusHex).encrypt(), RsaEncryptError);
}

}  // namespace
}  // namespace brelo
