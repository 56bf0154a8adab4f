#include "feature/devices/remotes/appletv/companion_crypto.h"

#include <memory>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include "feature/devices/remotes/appletv/constants.h"
#include "feature/devices/remotes/appletv/hap_tlv8.h"
#include "feature/devices/remotes/appletv/opack.h"
#include "feature/devices/remotes/remote_error_text.h"

namespace brelo {

namespace atvw = appletv_words;

namespace companion_crypto_detail {

[[noreturn]] void cryptoFailure(const char* what) {
  throw RemoteError::state(QStringLiteral("OpenSSL failure: ") + QLatin1String(what));
}

const unsigned char* u8(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
unsigned char* u8(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BnFree {
  void operator()(BIGNUM* b) const { BN_clear_free(b); }
};
struct BnCtxFree {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Bn bnFrom(const QByteArray& b) {
  Bn v(BN_bin2bn(u8(b), int(b.size()), nullptr));
  if (!v) cryptoFailure("BN_bin2bn");
  return v;
}
Bn bnNew() {
  Bn v(BN_new());
  if (!v) cryptoFailure("BN_new");
  return v;
}
QByteArray bnBytes(const BIGNUM* v) {
  const int n = BN_num_bytes(v);
  if (n == 0) return QByteArray(1, '\0');
  QByteArray out(n, '\0');
  BN_bn2bin(v, u8(out));
  return out;
}

Pkey rawPrivate(int type, const QByteArray& key) {
  Pkey k(EVP_PKEY_new_raw_private_key(type, nullptr, u8(key), size_t(key.size())));
  if (!k) throw RemoteError::state(QStringLiteral("Invalid private key"));
  return k;
}
Pkey rawPublic(int type, const QByteArray& key) {
  return Pkey(EVP_PKEY_new_raw_public_key(type, nullptr, u8(key), size_t(key.size())));
}
QByteArray rawPublicOf(EVP_PKEY* k) {
  size_t n = 32;
  QByteArray out(32, '\0');
  if (EVP_PKEY_get_raw_public_key(k, u8(out), &n) != 1) cryptoFailure("EVP_PKEY_get_raw_public_key");
  out.resize(qsizetype(n));
  return out;
}

QByteArray digest(const EVP_MD* md, const QByteArray& data) {
  QByteArray out(EVP_MD_get_size(md), '\0');
  unsigned int n = 0;
  if (EVP_Digest(data.constData(), size_t(data.size()), u8(out), &n, md, nullptr) != 1) cryptoFailure("EVP_Digest");
  return out;
}

QByteArray xorBytes(QByteArray a, const QByteArray& b) {
  for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) a[i] = char(a[i] ^ b[i]);
  return a;
}

// Fetched once: an implicit fetch on every frame costs more than the cipher.
const EVP_CIPHER* chachaPoly() {
  static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "ChaCha20-Poly1305", nullptr);
  return cipher ? cipher : EVP_chacha20_poly1305();
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// A frame's cipher context. For the usual 12-byte nonce one context per
// direction and thread serves every frame, set up again each time (a context
// made and freed per frame costs more than sealing the frame); another nonce
// length gets a context of its own, so the shared ones keep the default.
struct FrameCipher {
  CipherCtx own;
  EVP_CIPHER_CTX* ctx = nullptr;
};

FrameCipher frameCipher(bool seal, const QByteArray& key, const QByteArray& nonce) {
  const int enc = seal ? 1 : 0;
  FrameCipher c;
  if (nonce.size() == 12) {
    thread_local CipherCtx shared[2] = {CipherCtx(EVP_CIPHER_CTX_new()), CipherCtx(EVP_CIPHER_CTX_new())};
    c.ctx = shared[enc].get();
    if (!c.ctx || EVP_CipherInit_ex(c.ctx, chachaPoly(), nullptr, u8(key), u8(nonce), enc) != 1)
      cryptoFailure("chacha20-poly1305 init");
    return c;
  }
  c.own.reset(EVP_CIPHER_CTX_new());
  c.ctx = c.own.get();
  if (!c.ctx || EVP_CipherInit_ex(c.ctx, chachaPoly(), nullptr, nullptr, nullptr, enc) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_AEAD_SET_IVLEN, int(nonce.size()), nullptr) != 1 ||
      EVP_CipherInit_ex(c.ctx, nullptr, nullptr, u8(key), u8(nonce), enc) != 1)
    cryptoFailure("chacha20-poly1305 init");
  return c;
}

}  // namespace companion_crypto_detail
using namespace companion_crypto_detail;

// --- primitives ---

QByteArray chachaPolySeal(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad,
                          const QByteArray& plaintext) {
  const FrameCipher cipher = frameCipher(true, key, nonce);
  EVP_CIPHER_CTX* const ctx = cipher.ctx;
  int len = 0;
  if (!aad.isEmpty() && EVP_EncryptUpdate(ctx, nullptr, &len, u8(aad), int(aad.size())) != 1)
    cryptoFailure("chacha20-poly1305 aad");
  QByteArray out(plaintext.size() + 16, '\0');
  int written = 0;
  if (!plaintext.isEmpty() &&
      EVP_EncryptUpdate(ctx, u8(out), &written, u8(plaintext), int(plaintext.size())) != 1)
    cryptoFailure("chacha20-poly1305 update");
  if (EVP_EncryptFinal_ex(ctx, u8(out) + written, &len) != 1) cryptoFailure("chacha20-poly1305 final");
  if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, 16, u8(out) + plaintext.size()) != 1)
    cryptoFailure("chacha20-poly1305 tag");
  return out;
}

QByteArray chachaPolyOpen(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad,
                          const QByteArray& sealed) {
  if (sealed.size() < 16) throw RemoteError::state(QString::fromLatin1(atvw::kCipherTooShort));
  const qsizetype n = sealed.size() - 16;
  QByteArray tag = sealed.right(16);
  const FrameCipher cipher = frameCipher(false, key, nonce);
  EVP_CIPHER_CTX* const ctx = cipher.ctx;
  int len = 0;
  if (!aad.isEmpty() && EVP_DecryptUpdate(ctx, nullptr, &len, u8(aad), int(aad.size())) != 1)
    cryptoFailure("chacha20-poly1305 aad");
  QByteArray out(n, '\0');
  int written = 0;
  if (n > 0 && EVP_DecryptUpdate(ctx, u8(out), &written, u8(sealed), int(n)) != 1)
    cryptoFailure("chacha20-poly1305 update");
  if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, 16, u8(tag)) != 1) cryptoFailure("chacha20-poly1305 tag");
  QByteArray rest(16, '\0');
  if (EVP_DecryptFinal_ex(ctx, u8(rest), &len) != 1) {
    // A refused frame leaves the context unusable for the next set-up.
    EVP_CIPHER_CTX_reset(ctx);
    throw RemoteError::peer(QString::fromLatin1(atvw::kAuthFailed));
  }
  return out;
}

QByteArray hkdf(const EVP_MD* md, const QByteArray& salt, const QByteArray& ikm, const QByteArray& info, int length) {
  EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
  if (!kdf) cryptoFailure("HKDF fetch");
  EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(kdf);
  EVP_KDF_free(kdf);
  if (!ctx) cryptoFailure("HKDF ctx");
  QByteArray mdName = QByteArray(EVP_MD_get0_name(md));
  QByteArray ikmCopy = ikm, saltCopy = salt, infoCopy = info;
  OSSL_PARAM params[5];
  int p = 0;
  params[p++] = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, mdName.data(), 0);
  params[p++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, ikmCopy.data(), size_t(ikmCopy.size()));
  // An empty salt is an all-zero HMAC key, which OpenSSL uses when none is given.
  if (!saltCopy.isEmpty())
    params[p++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, saltCopy.data(), size_t(saltCopy.size()));
  if (!infoCopy.isEmpty())
    params[p++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, infoCopy.data(), size_t(infoCopy.size()));
  params[p] = OSSL_PARAM_construct_end();
  QByteArray out(length, '\0');
  const int ok = EVP_KDF_derive(ctx, u8(out), size_t(length), params);
  EVP_KDF_CTX_free(ctx);
  if (ok != 1) cryptoFailure("HKDF derive");
  return out;
}

QByteArray hkdfExpand(const QString& info, const QString& salt, const QByteArray& ikm) {
  return hkdf(EVP_sha512(), salt.toUtf8(), ikm, info.toUtf8(), 32);
}

QByteArray ed25519PublicKey(const QByteArray& seed) {
  Pkey k = rawPrivate(EVP_PKEY_ED25519, seed);
  return rawPublicOf(k.get());
}

QByteArray ed25519Sign(const QByteArray& seed, const QByteArray& message) {
  Pkey k = rawPrivate(EVP_PKEY_ED25519, seed);
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, k.get()) != 1) cryptoFailure("Ed25519 init");
  size_t n = 64;
  QByteArray sig(64, '\0');
  if (EVP_DigestSign(ctx.get(), u8(sig), &n, u8(message), size_t(message.size())) != 1) cryptoFailure("Ed25519 sign");
  return sig;
}

bool ed25519Verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature) {
  Pkey k = rawPublic(EVP_PKEY_ED25519, publicKey);
  if (!k) return false;
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, k.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), u8(signature), size_t(signature.size()), u8(message), size_t(message.size())) == 1;
}

QByteArray x25519PublicKey(const QByteArray& privateKey) {
  Pkey k = rawPrivate(EVP_PKEY_X25519, privateKey);
  return rawPublicOf(k.get());
}

QByteArray x25519(const QByteArray& privateKey, const QByteArray& peerPublicKey) {
  Pkey own = rawPrivate(EVP_PKEY_X25519, privateKey);
  Pkey peer = rawPublic(EVP_PKEY_X25519, peerPublicKey);
  if (!peer) throw RemoteError::state(QStringLiteral("Invalid X25519 public key"));
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new(own.get(), nullptr));
  size_t n = 32;
  QByteArray out(32, '\0');
  if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1 || EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) != 1 ||
      EVP_PKEY_derive(ctx.get(), u8(out), &n) != 1)
    throw RemoteError::state(QStringLiteral("X25519 key agreement failed"));
  return out;
}

QByteArray secureRandomBytes(int count) {
  QByteArray out(count, '\0');
  if (RAND_bytes(u8(out), count) != 1) cryptoFailure("RAND_bytes");
  return out;
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// --- SRP-6a ---

Srp6a::Srp6a(QByteArray modulus, QByteArray generator, const EVP_MD* md)
    : m_n(std::move(modulus)), m_g(std::move(generator)), m_md(md) {}

Srp6a Srp6a::pairing() {
  static const QByteArray n = [] {
    Bn p(BN_get_rfc3526_prime_3072(nullptr));
    if (!p) cryptoFailure("BN_get_rfc3526_prime_3072");
    return bnBytes(p.get());
  }();
  return Srp6a(n, QByteArray(1, char(5)), EVP_sha512());
}

QByteArray Srp6a::hash(const QByteArray& data) const { return digest(m_md, data); }

QByteArray Srp6a::pad(const QByteArray& value) const {
  const qsizetype len = m_n.size();
  if (value.size() >= len) return value.right(len);
  return QByteArray(len - value.size(), '\0') + value;
}

QByteArray Srp6a::minimal(const QByteArray& value) {
  qsizetype i = 0;
  while (i < value.size() && value[i] == '\0') ++i;
  return i == value.size() ? QByteArray(1, '\0') : value.mid(i);
}

QByteArray Srp6a::k() const { return hash(minimal(m_n) + pad(m_g)); }

QByteArray Srp6a::x(const QByteArray& salt, const QByteArray& identity, const QByteArray& password) const {
  return hash(salt + hash(identity + ':' + password));
}

QByteArray Srp6a::verifier(const QByteArray& x) const {
  Bn n = bnFrom(m_n), g = bnFrom(m_g), xv = bnFrom(x), v = bnNew();
  std::unique_ptr<BN_CTX, BnCtxFree> ctx(BN_CTX_new());
  if (!ctx || BN_mod_exp(v.get(), g.get(), xv.get(), n.get(), ctx.get()) != 1) cryptoFailure("BN_mod_exp");
  return bnBytes(v.get());
}

QByteArray Srp6a::publicA(const QByteArray& a) const { return verifier(a); }

QByteArray Srp6a::u(const QByteArray& A, const QByteArray& B) const { return hash(pad(A) + pad(B)); }

QByteArray Srp6a::clientS(const QByteArray& B, const QByteArray& x, const QByteArray& a, const QByteArray& u) const {
  std::unique_ptr<BN_CTX, BnCtxFree> ctx(BN_CTX_new());
  if (!ctx) cryptoFailure("BN_CTX_new");
  Bn n = bnFrom(m_n), g = bnFrom(m_g), b = bnFrom(B), xv = bnFrom(x), av = bnFrom(a), uv = bnFrom(u);
  Bn kv = bnFrom(k()), gx = bnNew(), kgx = bnNew(), base = bnNew(), ux = bnNew(), e = bnNew(), s = bnNew();
  if (BN_mod_exp(gx.get(), g.get(), xv.get(), n.get(), ctx.get()) != 1 ||
      BN_mod_mul(kgx.get(), kv.get(), gx.get(), n.get(), ctx.get()) != 1 ||
      BN_mod_sub(base.get(), b.get(), kgx.get(), n.get(), ctx.get()) != 1 ||
      BN_mul(ux.get(), uv.get(), xv.get(), ctx.get()) != 1 || BN_add(e.get(), av.get(), ux.get()) != 1 ||
      BN_mod_exp(s.get(), base.get(), e.get(), n.get(), ctx.get()) != 1)
    cryptoFailure("SRP S");
  return bnBytes(s.get());
}

QByteArray Srp6a::sessionKey(const QByteArray& S) const { return hash(minimal(S)); }

QByteArray Srp6a::clientProof(const QByteArray& identity, const QByteArray& salt, const QByteArray& A,
                              const QByteArray& B, const QByteArray& K) const {
  const QByteArray hx = minimal(xorBytes(hash(minimal(m_n)), hash(minimal(m_g))));
  return hash(hx + hash(identity) + salt + minimal(A) + minimal(B) + K);
}

QByteArray Srp6a::serverProof(const QByteArray& A, const QByteArray& M1, const QByteArray& K) const {
  return hash(minimal(A) + M1 + K);
}

QByteArray Srp6a::exponentFromSeed(const QByteArray& seed) const {
  std::unique_ptr<BN_CTX, BnCtxFree> ctx(BN_CTX_new());
  Bn s = bnFrom(seed), n = bnFrom(m_n), a = bnNew();
  if (!ctx || BN_nnmod(a.get(), s.get(), n.get(), ctx.get()) != 1) cryptoFailure("BN_nnmod");
  if (BN_is_zero(a.get())) BN_one(a.get());
  return bnBytes(a.get());
}

// --- the AEAD layer ---

QByteArray Chacha20Layer::counterNonce(quint64 counter) {
  QByteArray nonce(12, '\0');
  for (int i = 0; i < 8; ++i) nonce[i] = char((counter >> (8 * i)) & 0xFF);
  return nonce;
}

QByteArray Chacha20Layer::_namedNonce(const QString& label) {
  const QByteArray raw = label.toUtf8();
  if (raw.size() >= 12) return raw.right(12);
  return QByteArray(12 - raw.size(), '\0') + raw;
}

QByteArray Chacha20Layer::encrypt(const QByteArray& plaintext, const QByteArray& aad,
                                  const std::optional<QByteArray>& nonce) {
  QByteArray n = nonce ? *nonce : counterNonce(outCounter++);
  return chachaPolySeal(outKey, n, aad, plaintext);
}

QByteArray Chacha20Layer::decrypt(const QByteArray& data, const QByteArray& aad,
                                  const std::optional<QByteArray>& nonce) {
  if (data.size() < 16) throw RemoteError::state(QString::fromLatin1(atvw::kCipherTooShort));
  QByteArray n = nonce ? *nonce : counterNonce(inCounter++);
  return chachaPolyOpen(inKey, n, aad, data);
}

QByteArray Chacha20Layer::encryptNamed(const QByteArray& plaintext, const QString& label) {
  return encrypt(plaintext, {}, _namedNonce(label));
}

QByteArray Chacha20Layer::decryptNamed(const QByteArray& data, const QString& label) {
  return decrypt(data, {}, _namedNonce(label));
}

// --- credentials ---

namespace companion_crypto_detail {
int hexDigit(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}
}  // namespace companion_crypto_detail
using namespace companion_crypto_detail;

QString HapCredentials::hexEncode(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

QByteArray HapCredentials::hexDecode(const QString& text) {
  const QString t = text.trimmed();
  if (t.size() % 2 != 0) throw CompanionFormatError(QString::fromLatin1(atvw::kOddHex) + t);
  QByteArray out;
  out.reserve(t.size() / 2);
  for (qsizetype i = 0; i < t.size(); i += 2) {
    const int hi = hexDigit(t[i]);
    const int lo = hexDigit(t[i + 1]);
    if (hi < 0 || lo < 0) throw CompanionFormatError(QStringLiteral("Invalid hex: ") + t.mid(i, 2));
    out.append(char(hi * 16 + lo));
  }
  return out;
}

QString HapCredentials::toStorageString() const {
  return hexEncode(ltpk) + QLatin1Char(':') + hexEncode(ltsk) + QLatin1Char(':') + hexEncode(atvId) +
         QLatin1Char(':') + hexEncode(clientId);
}

std::optional<HapCredentials> HapCredentials::tryParse(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  const QStringList parts = text->split(QLatin1Char(':'));
  if (parts.size() != 4) return std::nullopt;
  try {
    HapCredentials c;
    c.ltpk = hexDecode(parts[0]);
    c.ltsk = hexDecode(parts[1]);
    c.atvId = hexDecode(parts[2]);
    c.clientId = hexDecode(parts[3]);
    return c;
  } catch (const CompanionFormatError&) {
    return std::nullopt;
  }
}

// --- the pairing steps ---

SrpAuthHandler::SrpAuthHandler(QByteArray pairingId) : m_pairingId(std::move(pairingId)) {}

QString SrpAuthHandler::_randomUuid() {
  const QString hex = QString::fromLatin1(secureRandomBytes(16).toHex());
  return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) + QLatin1Char('-') +
         hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

std::pair<QByteArray, QByteArray> SrpAuthHandler::initialize() {
  m_edSeed = secureRandomBytes(32);
  m_edPublic = ed25519PublicKey(m_edSeed);
  m_xPrivate = secureRandomBytes(32);
  m_xPublic = x25519PublicKey(m_xPrivate);
  return {m_edPublic, m_xPublic};
}

std::pair<QByteArray, QByteArray> SrpAuthHandler::step2(const QByteArray& serverPublicKey, const QByteArray& salt) {
  if (!pin || m_edSeed.isEmpty()) throw RemoteError::state(QString::fromLatin1(atvw::kNeedInitAndPin));
  const Srp6a srp = Srp6a::pairing();
  const QByteArray identity = QByteArray(atvw::kPairSetup);
  m_a = srp.exponentFromSeed(m_edSeed);
  m_A = srp.publicA(m_a);
  const QByteArray x = srp.x(salt, identity, pin->toUtf8());
  const QByteArray B = Srp6a::minimal(serverPublicKey);
  const QByteArray u = srp.u(m_A, B);
  const QByteArray S = srp.clientS(B, x, m_a, u);
  m_K = srp.sessionKey(S);
  m_M1 = srp.clientProof(identity, salt, m_A, B, m_K);
  return {m_A, m_M1};
}

bool SrpAuthHandler::verifyServerProof(const QByteArray& m2) const {
  if (m_A.isEmpty() || m_M1.isEmpty() || m_K.isEmpty()) return false;
  const QByteArray expected = Srp6a::pairing().serverProof(m_A, m_M1, m_K);
  return constantTimeEqual(expected, m2);
}

QByteArray SrpAuthHandler::step3() {
  if (m_K.isEmpty() || m_edSeed.isEmpty() || m_edPublic.isEmpty())
    throw RemoteError::state(QString::fromLatin1(atvw::kSrpNotReady));
  const QByteArray signing =
      hkdfExpand(QString::fromLatin1(atvw::kSetupSignInfo), QString::fromLatin1(atvw::kSetupSignSalt), m_K);
  m_setupKey = hkdfExpand(QString::fromLatin1(atvw::kSetupEncryptInfo), QString::fromLatin1(atvw::kSetupEncryptSalt), m_K);
  const QByteArray signature = ed25519Sign(m_edSeed, signing + m_pairingId + m_edPublic);
  OpackValue name = OpackValue::dictionary({});
  name.set(QStringLiteral("name"), OpackValue::text(QString::fromLatin1(atvw::kDeviceName)));
  const HapTlvMap tlv{{HapTlvTag::identifier, m_pairingId},
                      {HapTlvTag::publicKey, m_edPublic},
                      {HapTlvTag::signature, signature},
                      {HapTlvTag::name, Opack::pack(name)}};
  return Chacha20Layer::shared(m_setupKey).encryptNamed(HapTlv::write(tlv), QString::fromLatin1(atvw::kPsMsg05));
}

HapCredentials SrpAuthHandler::step4(const QByteArray& encryptedM6) {
  if (m_setupKey.isEmpty() || m_edSeed.isEmpty()) throw RemoteError::state(QString::fromLatin1(atvw::kSrpNotReady));
  const QByteArray plain = Chacha20Layer::shared(m_setupKey).decryptNamed(encryptedM6, QString::fromLatin1(atvw::kPsMsg06));
  const HapTlvMap tlv = HapTlv::read(plain);
  const std::optional<QByteArray> id = tlv.value(HapTlvTag::identifier);
  const std::optional<QByteArray> ltpk = tlv.value(HapTlvTag::publicKey);
  if (!id || !ltpk) throw RemoteError::state(QString::fromLatin1(atvw::kM6Missing));
  return HapCredentials{*ltpk, m_edSeed, *id, m_pairingId};
}

QByteArray SrpAuthHandler::verify1(const HapCredentials& credentials, const QByteArray& accessoryPublicKey,
                                   const QByteArray& encryptedM2) {
  if (m_xPrivate.isEmpty()) throw RemoteError::state(QString::fromLatin1(atvw::kNeedInit));
  m_sharedSecret = x25519(m_xPrivate, accessoryPublicKey);
  Chacha20Layer layer = Chacha20Layer::shared(hkdfExpand(QString::fromLatin1(atvw::kVerifyEncryptInfo),
                                                         QString::fromLatin1(atvw::kVerifyEncryptSalt), m_sharedSecret));
  const HapTlvMap tlv = HapTlv::read(layer.decryptNamed(encryptedM2, QString::fromLatin1(atvw::kPvMsg02)));
  const std::optional<QByteArray> id = tlv.value(HapTlvTag::identifier);
  const std::optional<QByteArray> signature = tlv.value(HapTlvTag::signature);
  if (!id || !signature) throw RemoteError::state(QString::fromLatin1(atvw::kPvM2Missing));
  // Both read as a revoked pairing, so the controller clears it.
  if (!constantTimeEqual(*id, credentials.atvId)) throw RemoteError::peer(QString::fromLatin1(atvw::kWrongDeviceId));
  if (!ed25519Verify(credentials.ltpk, accessoryPublicKey + *id + m_xPublic, *signature))
    throw RemoteError::peer(QString::fromLatin1(atvw::kBadPvSignature));
  const QByteArray own = ed25519Sign(credentials.ltsk, m_xPublic + credentials.clientId + accessoryPublicKey);
  const HapTlvMap reply{{HapTlvTag::identifier, credentials.clientId}, {HapTlvTag::signature, own}};
  return layer.encryptNamed(HapTlv::write(reply), QString::fromLatin1(atvw::kPvMsg03));
}

std::pair<QByteArray, QByteArray> SrpAuthHandler::verify2() const {
  if (m_sharedSecret.isEmpty()) throw RemoteError::state(QString::fromLatin1(atvw::kVerify1Missing));
  return {hkdfExpand(QString::fromLatin1(atvw::kClientEncrypt), QString(), m_sharedSecret),
          hkdfExpand(QString::fromLatin1(atvw::kServerEncrypt), QString(), m_sharedSecret)};
}

}  // namespace brelo
