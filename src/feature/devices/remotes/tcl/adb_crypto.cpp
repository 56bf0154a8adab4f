#include "feature/devices/remotes/tcl/adb_crypto.h"

#include <algorithm>
#include <stdexcept>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

namespace brelo {

namespace {

using Bn = std::unique_ptr<BIGNUM, decltype(&BN_free)>;
Bn bn(BIGNUM* b) { return Bn(b, BN_free); }

Bn param(EVP_PKEY* key, const char* name) {
  BIGNUM* out = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &out) != 1) throw std::runtime_error("RSA key lacks a parameter");
  return bn(out);
}

QString hexOf(const BIGNUM* b) {
  char* h = BN_bn2hex(b);
  QString s = QString::fromLatin1(h).toLower();
  OPENSSL_free(h);
  while (s.size() > 1 && s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
  return s;
}

Bn fromHex(const QString& text, const char* what) {
  static const auto isHex = [](QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
  };
  if (text.isEmpty() || !std::all_of(text.begin(), text.end(), isHex))
    throw std::invalid_argument(std::string("not a hexadecimal ") + what);
  BIGNUM* out = nullptr;
  const QByteArray latin = text.toLatin1();
  if (BN_hex2bn(&out, latin.constData()) == 0) throw std::invalid_argument(std::string("bad ") + what);
  return bn(out);
}

// Little-endian 32-bit words of `value`, `words` long.
QByteArray words(const BIGNUM* value, int count) {
  QByteArray be(count * 4, '\0');
  BN_bn2binpad(value, reinterpret_cast<unsigned char*>(be.data()), int(be.size()));
  QByteArray le(be.size(), '\0');
  for (qsizetype i = 0; i < be.size(); ++i) le[i] = be[be.size() - 1 - i];
  return le;
}

void put32(QByteArray& out, quint32 v) {
  out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)).append(char((v >> 16) & 0xFF)).append(char(v >> 24));
}

}  // namespace

AdbKeyPair::AdbKeyPair(std::shared_ptr<EVP_PKEY> key) : m_key(std::move(key)) {}

AdbKeyPair AdbKeyPair::generate() {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  if (!key) throw std::runtime_error("RSA key generation failed");
  return AdbKeyPair(std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free));
}

AdbKeyPair AdbKeyPair::fromMap(const QMap<QString, QString>& map) {
  const Bn n = fromHex(map.value(QStringLiteral("n")), "n");
  const Bn e = fromHex(map.value(QStringLiteral("e")), "e");
  const Bn d = fromHex(map.value(QStringLiteral("d")), "d");
  const Bn p = fromHex(map.value(QStringLiteral("p")), "p");
  const Bn q = fromHex(map.value(QStringLiteral("q")), "q");
  // The CRT values from the stored five, so signing runs at full speed.
  std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> ctx(BN_CTX_new(), BN_CTX_free);
  Bn p1 = bn(BN_dup(p.get())), q1 = bn(BN_dup(q.get()));
  BN_sub_word(p1.get(), 1);
  BN_sub_word(q1.get(), 1);
  Bn dmp1 = bn(BN_new()), dmq1 = bn(BN_new());
  BN_mod(dmp1.get(), d.get(), p1.get(), ctx.get());
  BN_mod(dmq1.get(), d.get(), q1.get(), ctx.get());
  Bn iqmp = bn(BN_mod_inverse(nullptr, q.get(), p.get(), ctx.get()));
  if (!iqmp) throw std::invalid_argument("p and q do not form an RSA key");
  std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> bld(OSSL_PARAM_BLD_new(), OSSL_PARAM_BLD_free);
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get());
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get());
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_D, d.get());
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, p.get());
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, q.get());
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, dmp1.get());
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, dmq1.get());
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, iqmp.get());
  std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(bld.get()), OSSL_PARAM_free);
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> pctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr),
                                                                   EVP_PKEY_CTX_free);
  EVP_PKEY* key = nullptr;
  if (!params || !pctx || EVP_PKEY_fromdata_init(pctx.get()) != 1 ||
      EVP_PKEY_fromdata(pctx.get(), &key, EVP_PKEY_KEYPAIR, params.get()) != 1 || !key)
    throw std::invalid_argument("RSA key from the stored values refused");
  std::shared_ptr<EVP_PKEY> owned(key, EVP_PKEY_free);
  if (EVP_PKEY_get_bits(key) < 1024) throw std::invalid_argument("RSA key too short");
  return AdbKeyPair(std::move(owned));
}

QMap<QString, QString> AdbKeyPair::toMap() const {
  QMap<QString, QString> m;
  m.insert(QStringLiteral("n"), hexOf(param(pkey(), OSSL_PKEY_PARAM_RSA_N).get()));
  m.insert(QStringLiteral("e"), hexOf(param(pkey(), OSSL_PKEY_PARAM_RSA_E).get()));
  m.insert(QStringLiteral("d"), hexOf(param(pkey(), OSSL_PKEY_PARAM_RSA_D).get()));
  m.insert(QStringLiteral("p"), hexOf(param(pkey(), OSSL_PKEY_PARAM_RSA_FACTOR1).get()));
  m.insert(QStringLiteral("q"), hexOf(param(pkey(), OSSL_PKEY_PARAM_RSA_FACTOR2).get()));
  return m;
}

QString AdbKeyPair::shortFingerprint() const {
  return hexOf(param(pkey(), OSSL_PKEY_PARAM_RSA_N).get()).left(8);
}

QByteArray AdbKeyPair::signToken(const QByteArray& token) const {
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(pkey(), nullptr),
                                                                  EVP_PKEY_CTX_free);
  if (!ctx || EVP_PKEY_sign_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha1()) != 1)
    throw std::runtime_error("ADB token signing unavailable");
  size_t len = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(token.constData());
  if (EVP_PKEY_sign(ctx.get(), nullptr, &len, in, size_t(token.size())) != 1)
    throw std::runtime_error("ADB token signing failed");
  QByteArray out(qsizetype(len), '\0');
  if (EVP_PKEY_sign(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len, in, size_t(token.size())) != 1)
    throw std::runtime_error("ADB token signing failed (token must be 20 bytes)");
  out.resize(qsizetype(len));
  return out;
}

QByteArray AdbKeyPair::androidPublicKey() const {
  constexpr int kWords = 64;
  const Bn n = param(pkey(), OSSL_PKEY_PARAM_RSA_N);
  const Bn e = param(pkey(), OSSL_PKEY_PARAM_RSA_E);
  std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> ctx(BN_CTX_new(), BN_CTX_free);
  // n0inv = -1 / n mod 2^32
  Bn r32 = bn(BN_new());
  BN_set_bit(r32.get(), 32);
  Bn n0 = bn(BN_new());
  BN_mod(n0.get(), n.get(), r32.get(), ctx.get());
  Bn inv = bn(BN_mod_inverse(nullptr, n0.get(), r32.get(), ctx.get()));
  const quint32 n0inv = quint32(0) - quint32(BN_get_word(inv.get()));
  // rr = (2^2048)^2 mod n
  Bn rr = bn(BN_new());
  BN_set_bit(rr.get(), kWords * 32 * 2);
  BN_mod(rr.get(), rr.get(), n.get(), ctx.get());
  QByteArray out;
  put32(out, kWords);
  put32(out, n0inv);
  out.append(words(n.get(), kWords));
  out.append(words(rr.get(), kWords));
  put32(out, quint32(BN_get_word(e.get())));
  return out;
}

QByteArray AdbKeyPair::publicKeyPayload(const QByteArray& comment) const {
  return androidPublicKey().toBase64() + ' ' + comment + '\0';
}

}  // namespace brelo
