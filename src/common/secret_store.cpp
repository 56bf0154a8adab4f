#include "common/secret_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <optional>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QDir>
#include <QFile>

#include "common/app_paths.h"
#include "common/debug_log.h"

namespace brelo {

namespace {

constexpr int kKeyLen = 32;
constexpr int kNonceLen = 12;
constexpr int kTagLen = 16;

struct KeyCache {
  std::mutex mutex;
  QString dir;
  QByteArray key;
};

KeyCache& keyCache() {
  static KeyCache c;
  return c;
}

QByteArray loadOrCreateKey() {
  KeyCache& c = keyCache();
  std::lock_guard lock(c.mutex);
  // The cache is keyed by the directory root, so tests that redirect the
  // application directories get their own key; the directory itself is only
  // resolved (and created) when the key must be read.
  const QString root = AppPaths::overriddenRoot();
  if (!c.key.isEmpty() && c.dir == root) return c.key;
  const QString dir = AppPaths::supportDir();
  const QString path = QDir(dir).filePath(SecretStore::kKeyFileName);
  QFile f(path);
  if (f.exists()) {
    if (!f.open(QIODevice::ReadOnly)) throw SecretStoreError("cannot read the secret key file");
    QByteArray key = f.readAll();
    if (key.size() != kKeyLen) throw SecretStoreError("the secret key file is damaged");
    c.key = key;
    c.dir = root;
    return key;
  }
  QByteArray key(kKeyLen, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyLen) != 1)
    throw SecretStoreError("no random bytes for the secret key");
  const QByteArray tmp = (path + ".tmp").toLocal8Bit();
  const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw SecretStoreError("cannot create the secret key file");
  ::fchmod(fd, 0600);
  const bool ok = ::write(fd, key.constData(), kKeyLen) == kKeyLen && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(tmp.constData(), path.toLocal8Bit().constData()) != 0) {
    ::unlink(tmp.constData());
    throw SecretStoreError("cannot write the secret key file");
  }
  c.key = key;
  c.dir = root;
  return key;
}

}  // namespace

bool SecretStore::isProtected(const QString& value) { return value.startsWith(QLatin1String(kMarker)); }

QByteArray SecretStore::encryptBytes(const QByteArray& plain) {
  const QByteArray key = loadOrCreateKey();
  QByteArray out(kNonceLen + plain.size() + kTagLen, '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(out.data());
  if (RAND_bytes(nonce, kNonceLen) != 1) throw SecretStoreError("no random bytes for the nonce");
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) == 1 &&
            EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), nonce) == 1 &&
            EVP_EncryptUpdate(ctx, nonce + kNonceLen, &len, reinterpret_cast<const unsigned char*>(plain.constData()),
                              static_cast<int>(plain.size())) == 1;
  int fin = 0;
  ok = ok && EVP_EncryptFinal_ex(ctx, nonce + kNonceLen + len, &fin) == 1 &&
       EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagLen, nonce + kNonceLen + plain.size()) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) throw SecretStoreError("encryption failed");
  return out;
}

std::optional<QByteArray> SecretStore::decryptBytes(const QByteArray& sealed) {
  if (sealed.size() < kNonceLen + kTagLen) return std::nullopt;
  QByteArray key;
  try {
    key = loadOrCreateKey();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
  const int ctLen = static_cast<int>(sealed.size()) - kNonceLen - kTagLen;
  QByteArray plain(ctLen, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  QByteArray tag = sealed.right(kTagLen);
  bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), in) == 1 &&
            EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, in + kNonceLen, ctLen) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) == 1;
  int fin = 0;
  ok = ok && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &fin) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return std::nullopt;
  return plain;
}

QString SecretStore::protect(const QString& plain) {
  if (plain.isEmpty() || isProtected(plain)) return plain;
  return QLatin1String(kMarker) + QString::fromLatin1(encryptBytes(plain.toUtf8()).toBase64());
}

QString SecretStore::unprotect(const QString& value) {
  if (!isProtected(value)) return value;
  const QByteArray sealed = QByteArray::fromBase64(value.mid(int(strlen(kMarker))).toLatin1());
  auto plain = decryptBytes(sealed);
  if (!plain) {
    debugLog("SecretStore: a protected value cannot be decrypted with this user's key; it reads as empty");
    return QString();
  }
  return QString::fromUtf8(*plain);
}

void SecretStore::resetCache() {
  KeyCache& c = keyCache();
  std::lock_guard lock(c.mutex);
  c.key.clear();
  c.dir.clear();
}

}  // namespace brelo
