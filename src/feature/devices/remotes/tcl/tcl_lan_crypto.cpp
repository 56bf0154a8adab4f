#include "feature/devices/remotes/tcl/tcl_lan_crypto.h"

#include <memory>

#include <openssl/evp.h>

#include "data/stored_secrets.h"
#include "feature/devices/remotes/common/wire_errors.h"
#include "feature/devices/remotes/tcl/constants.h"

namespace brelo {

namespace tw = tcl_words;

QByteArray TclLanCrypto::buildFrame(const QByteArray& payload) {
  const quint32 n = quint32(payload.size());
  QByteArray out;
  out.reserve(payload.size() + 4);
  out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
  out.append(payload);
  return out;
}

std::optional<quint32> TclLanCrypto::parseFrameLength(const QByteArray& b) {
  if (b.size() < 4) return std::nullopt;
  return (quint32(quint8(b[0])) << 24) | (quint32(quint8(b[1])) << 16) | (quint32(quint8(b[2])) << 8) |
         quint32(quint8(b[3]));
}

QByteArray TclLanCrypto::keyBytes() {
  const auto stored = StoredSecrets::readPreference(QLatin1String(tw::kLanAesKeyPref));
  if (stored && stored->state != SecretState::unreadable) {
    QByteArray key = stored->value.toUtf8();
    // AES-128 takes exactly 16 bytes; anything else is not this protocol's key.
    if (key.size() == 16) return key;
  }
  return QByteArray(tw::kShippedLanAesKey);
}

const QByteArray& TclLanCrypto::ivBytes() {
  static const QByteArray iv(reinterpret_cast<const char*>(tw::kLanAesIv.data()), int(tw::kLanAesIv.size()));
  return iv;
}

QByteArray TclLanCrypto::pkcs7Pad(const QByteArray& bytes) {
  const int p = 16 - int(bytes.size() % 16);
  return bytes + QByteArray(p, char(p));
}

QByteArray TclLanCrypto::pkcs7Unpad(const QByteArray& bytes) {
  if (bytes.isEmpty()) return bytes;
  const int p = quint8(bytes.back());
  if (p < 1 || p > 16 || p > bytes.size()) return bytes;
  for (qsizetype i = bytes.size() - p; i < bytes.size(); ++i)
    if (quint8(bytes[i]) != p) return bytes;
  return bytes.left(bytes.size() - p);
}

QByteArray TclLanCrypto::cbcProcess(const QByteArray& input, bool encrypting, const QByteArray& key,
                                    const QByteArray& iv) {
  if (input.size() % 16 != 0 || key.size() != 16 || iv.size() != 16)
    throw WireArgumentError(QString(), QStringLiteral("AES-128-CBC needs whole blocks, a 16-byte key and IV"));
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, v, encrypting ? 1 : 0) != 1)
    throw std::runtime_error("AES-128-CBC init failed");
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  QByteArray out(input.size(), Qt::Uninitialized);
  int n = 0;
  if (!input.isEmpty() &&
      EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                       reinterpret_cast<const unsigned char*>(input.constData()), int(input.size())) != 1)
    throw std::runtime_error("AES-128-CBC failed");
  int tail = 0;
  if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &tail) != 1)
    throw std::runtime_error("AES-128-CBC failed");
  out.resize(n + tail);
  return out;
}

QByteArray TclLanCrypto::encrypt(const QByteArray& plain, const QByteArray& iv) {
  return cbcProcess(pkcs7Pad(plain), true, keyBytes(), iv);
}

QByteArray TclLanCrypto::decrypt(const QByteArray& cipher, const QByteArray& iv) {
  if (cipher.isEmpty()) return cipher;
  if (cipher.size() % 16 != 0)
    throw WireArgumentError(QString(), QString::fromLatin1(tw::kAesLength).arg(cipher.size()));
  return pkcs7Unpad(cbcProcess(cipher, false, keyBytes(), iv));
}

}  // namespace brelo
