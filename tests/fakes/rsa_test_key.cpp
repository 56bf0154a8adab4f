#include "fakes/rsa_test_key.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace brelo::test {

RsaTestKey::RsaTestKey(unsigned bits) {
  m_key = EVP_RSA_gen(bits);
  BIGNUM* n = nullptr;
  EVP_PKEY_get_bn_param(m_key, OSSL_PKEY_PARAM_RSA_N, &n);
  char* hex = BN_bn2hex(n);
  m_modulusHex = QString::fromLatin1(hex).toLower();
  OPENSSL_free(hex);
  BN_free(n);
}

RsaTestKey::~RsaTestKey() { EVP_PKEY_free(m_key); }

QByteArray RsaTestKey::decrypt(const QString& encoded) const {
  const QByteArray cipher = QByteArray::fromBase64(QByteArray::fromPercentEncoding(encoded.toLatin1()));
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(m_key, nullptr);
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

}  // namespace brelo::test
