#include "feature/devices/local_model/rsa_encrypt.h"

#include <memory>

#include <QByteArray>
#include <QRegularExpression>
#include <QUrl>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

namespace brelo {

namespace rsa_detail {

struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
struct ParamBldFree {
  void operator()(OSSL_PARAM_BLD* b) const { OSSL_PARAM_BLD_free(b); }
};
struct ParamFree {
  void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};

std::unique_ptr<BIGNUM, BnFree> parseHex(const QString& text, const char* what) {
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
  const QString trimmed = text.trimmed();
  if (!hex.match(trimmed).hasMatch())
    throw RsaEncryptError(std::string("RSAEncrypt: the ") + what + " is not hexadecimal");
  BIGNUM* bn = nullptr;
  const QByteArray bytes = trimmed.toLatin1();
  if (BN_hex2bn(&bn, bytes.constData()) == 0 || !bn)
    throw RsaEncryptError(std::string("RSAEncrypt: the ") + what + " is not hexadecimal");
  return std::unique_ptr<BIGNUM, BnFree>(bn);
}

[[noreturn]] void fail(const char* step) {
  const unsigned long code = ERR_get_error();
  char buf[256] = {0};
  if (code) ERR_error_string_n(code, buf, sizeof buf);
  ERR_clear_error();
  throw RsaEncryptError(std::string("RSAEncrypt: ") + step + (code ? std::string(": ") + buf : std::string()));
}

}  // namespace rsa_detail

RSAEncrypt::RSAEncrypt(QString password, QString modulusHex, QString exponentHex)
    : m_password(std::move(password)), m_modulusHex(std::move(modulusHex)), m_exponentHex(std::move(exponentHex)) {}

QString RSAEncrypt::encrypt() const {
  using namespace rsa_detail;
  auto n = parseHex(m_modulusHex, "modulus");
  auto e = parseHex(m_exponentHex, "exponent");
  if (BN_is_zero(n.get()) || BN_is_zero(e.get())) throw RsaEncryptError("RSAEncrypt: the public key is empty");

  std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> bld(OSSL_PARAM_BLD_new());
  if (!bld || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) ||
      !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()))
    fail("building the key parameters");
  std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(bld.get()));
  if (!params) fail("building the key parameters");

  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> fromCtx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* rawKey = nullptr;
  if (!fromCtx || EVP_PKEY_fromdata_init(fromCtx.get()) <= 0 ||
      EVP_PKEY_fromdata(fromCtx.get(), &rawKey, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0 || !rawKey)
    fail("reading the public key");
  std::unique_ptr<EVP_PKEY, PkeyFree> key(rawKey);

  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
    fail("preparing the encryption");

  const QByteArray plain = m_password.toUtf8();
  const int blockSize = EVP_PKEY_get_size(key.get());
  if (blockSize <= 11 || plain.size() > blockSize - 11)
    throw RsaEncryptError("RSAEncrypt: the password is too long for the key");

  size_t outLen = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(plain.constData());
  if (EVP_PKEY_encrypt(ctx.get(), nullptr, &outLen, in, static_cast<size_t>(plain.size())) <= 0) fail("encrypting");
  QByteArray out(static_cast<qsizetype>(outLen), '\0');
  if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLen, in,
                       static_cast<size_t>(plain.size())) <= 0)
    fail("encrypting");
  out.resize(static_cast<qsizetype>(outLen));
  return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(out.toBase64())));
}

}  // namespace brelo
