#include "feature/devices/remotes/atv/atv_remote_cert.h"

#include <memory>
#include <stdexcept>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "common/async/off_loop.h"
#include "feature/devices/remotes/atv/constants.h"
#include "feature/devices/remotes/common/wire_errors.h"

namespace brelo {

namespace aw = atv_words;

namespace {

template <typename T, void (*F)(T*)>
struct Free {
  void operator()(T* p) const { F(p); }
};
using RsaKeyPtr = std::unique_ptr<EVP_PKEY, Free<EVP_PKEY, EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Free<X509, X509_free>>;
using ReqPtr = std::unique_ptr<X509_REQ, Free<X509_REQ, X509_REQ_free>>;
using BioPtr = std::unique_ptr<BIO, Free<BIO, BIO_free_all>>;
using BnPtr = std::unique_ptr<BIGNUM, Free<BIGNUM, BN_free>>;

void check(int ok, const char* what) {
  if (ok <= 0) throw std::runtime_error(std::string("Android TV identity: ") + what);
}

QString bioText(BIO* bio) {
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  return QString::fromLatin1(data, int(n));
}

X509_NAME* commonName() {
  X509_NAME* name = X509_NAME_new();
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(aw::kCommonName), -1,
                             -1, 0);
  return name;
}

X509_EXTENSION* altName(X509* issuer, X509* subject, X509_REQ* req) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, subject, req, nullptr, 0);
  const QByteArray value = QByteArrayLiteral("DNS:") + QByteArray(aw::kAltName);
  return X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, value.constData());
}

// Sixteen random bytes as a non-negative integer; never zero.
BnPtr positiveSerial() {
  unsigned char bytes[16];
  check(RAND_bytes(bytes, sizeof bytes), "random serial");
  BnPtr serial(BN_bin2bn(bytes, sizeof bytes, nullptr));
  if (BN_is_zero(serial.get())) BN_one(serial.get());
  return serial;
}

QByteArray minimalBytes(const BIGNUM* value) {
  if (BN_is_negative(value)) throw WireArgumentError(QString(), QLatin1String(aw::kUnsignedExpected));
  QByteArray out(qsizetype(BN_num_bytes(value)), '\0');
  BN_bn2bin(value, reinterpret_cast<unsigned char*>(out.data()));
  if (out.isEmpty()) out = QByteArray(1, '\0');
  return out;
}

}  // namespace

AtvIdentity AtvRemoteCert::generateIdentitySync() {
  RsaKeyPtr key(EVP_RSA_gen(2048));
  if (!key) throw std::runtime_error("Android TV identity: RSA key generation failed");

  ReqPtr req(X509_REQ_new());
  check(X509_REQ_set_version(req.get(), 0), "request version");
  X509_NAME* subject = commonName();
  check(X509_REQ_set_subject_name(req.get(), subject), "request subject");
  check(X509_REQ_set_pubkey(req.get(), key.get()), "request key");
  {
    STACK_OF(X509_EXTENSION)* exts = sk_X509_EXTENSION_new_null();
    sk_X509_EXTENSION_push(exts, altName(nullptr, nullptr, req.get()));
    check(X509_REQ_add_extensions(req.get(), exts), "request alt name");
    sk_X509_EXTENSION_pop_free(exts, X509_EXTENSION_free);
  }
  check(X509_REQ_sign(req.get(), key.get(), EVP_sha256()), "request signature");

  X509Ptr cert(X509_new());
  check(X509_set_version(cert.get(), 2), "version");
  BnPtr serial = positiveSerial();
  check(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())) != nullptr, "serial");
  check(X509_set_subject_name(cert.get(), X509_REQ_get_subject_name(req.get())), "subject");
  check(X509_set_issuer_name(cert.get(), subject), "issuer");
  X509_NAME_free(subject);
  RsaKeyPtr reqKey(X509_REQ_get_pubkey(req.get()));
  check(X509_set_pubkey(cert.get(), reqKey.get()), "key");
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
  X509_time_adj_ex(X509_getm_notAfter(cert.get()), aw::kValidityDays, 0, nullptr);
  X509_EXTENSION* san = altName(cert.get(), cert.get(), nullptr);
  check(X509_add_ext(cert.get(), san, -1), "alt name");
  X509_EXTENSION_free(san);
  check(X509_sign(cert.get(), key.get(), EVP_sha256()), "signature");

  BioPtr certBio(BIO_new(BIO_s_mem()));
  check(PEM_write_bio_X509(certBio.get(), cert.get()), "certificate PEM");
  BioPtr keyBio(BIO_new(BIO_s_mem()));
  check(PEM_write_bio_PKCS8PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr), "key PEM");
  return {bioText(certBio.get()), bioText(keyBio.get())};
}

QCoro::Task<AtvIdentity> AtvRemoteCert::generateIdentity() {
  auto generate = [] { return generateIdentitySync(); };
  AtvIdentity identity = co_await runOffLoop(generate);
  co_return identity;
}

QString AtvRemoteCert::derToPem(const QByteArray& der) {
  const QString body = QString::fromLatin1(der.toBase64());
  QStringList lines{QStringLiteral("-----BEGIN CERTIFICATE-----")};
  for (qsizetype i = 0; i < body.size(); i += 64) lines << body.mid(i, 64);
  lines << QStringLiteral("-----END CERTIFICATE-----");
  return lines.join(QLatin1Char('\n'));
}

AtvRsaNumbers AtvRemoteCert::rsaPublicNumbers(const QString& pem) {
  const QByteArray bytes = pem.toLatin1();
  BioPtr bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
  X509Ptr cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  if (!cert) throw WireFormatError(QStringLiteral("Certificate PEM does not parse"));
  EVP_PKEY* key = X509_get0_pubkey(cert.get());
  BIGNUM* n = nullptr;
  BIGNUM* e = nullptr;
  if (!key || EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_E, &e) != 1 ||
      EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_N, &n) != 1) {
    BN_free(n);
    BN_free(e);
    throw WireFormatError(QLatin1String(aw::kNotRsa));
  }
  BnPtr nOwned(n), eOwned(e);
  return {minimalBytes(n), minimalBytes(e)};
}

}  // namespace brelo
