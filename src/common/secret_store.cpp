#include "common/secret_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <set>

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

// The cipher's implementation, looked up once for the process: a cipher
// named at each use is looked up among the library's providers again at
// every seal and every opening.
const EVP_CIPHER* aesGcm() {
  static EVP_CIPHER* const fetched = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
  return fetched ? fetched : EVP_aes_256_gcm();
}

// Sealed texts read in this run that the key did not open. They are written
// back exactly as read, never replaced by an empty value or sealed again.
struct UnreadableSet {
  std::mutex mutex;
  std::set<QString> values;
};

UnreadableSet& unreadableSet() {
  static UnreadableSet u;
  return u;
}

std::optional<QByteArray> openSealedText(const QString& value) {
  const QByteArray sealed = QByteArray::fromBase64(value.mid(int(strlen(SecretStore::kMarker))).toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
  return SecretStore::decryptBytes(sealed);
}

bool syncFolder(const QString& dir) {
  const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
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
  // The rename lives in the folder: until the folder reaches the disk, a
  // crash can lose the key while values sealed with it are already stored.
  if (!syncFolder(dir)) throw SecretStoreError("cannot flush the folder of the secret key file");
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
  bool ok = ctx && EVP_EncryptInit_ex(ctx, aesGcm(), nullptr, nullptr, nullptr) == 1 &&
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
  bool ok = ctx && EVP_DecryptInit_ex(ctx, aesGcm(), nullptr, nullptr, nullptr) == 1 &&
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
  if (plain.isEmpty()) return plain;
  if (isProtected(plain) && (isUnreadable(plain) || openSealedText(plain))) return plain;
  return QLatin1String(kMarker) + QString::fromLatin1(encryptBytes(plain.toUtf8()).toBase64());
}

OpenedSecret SecretStore::open(const QString& stored) {
  if (!isProtected(stored)) return {SecretState::plain, stored};
  if (auto plain = openSealedText(stored)) return {SecretState::opened, QString::fromUtf8(*plain)};
  bool first = false;
  {
    UnreadableSet& u = unreadableSet();
    std::lock_guard lock(u.mutex);
    first = u.values.empty();
    u.values.insert(stored);
  }
  if (first) debugLog(QStringLiteral("SecretStore: ") + QLatin1String(kKeyMissingMessage));
  return {SecretState::unreadable, stored};
}

QString SecretStore::unprotect(const QString& value) {
  if (!isProtected(value)) return value;
  auto plain = openSealedText(value);
  if (!plain) {
    debugLog("SecretStore: a protected value cannot be decrypted with this user's key; it reads as empty");
    return QString();
  }
  return QString::fromUtf8(*plain);
}

bool SecretStore::isUnreadable(const QString& value) {
  UnreadableSet& u = unreadableSet();
  std::lock_guard lock(u.mutex);
  return u.values.count(value) > 0;
}

QString SecretStore::problem() {
  UnreadableSet& u = unreadableSet();
  std::lock_guard lock(u.mutex);
  return u.values.empty() ? QString() : QString::fromLatin1(kKeyMissingMessage);
}

void SecretStore::resetUnreadable() {
  UnreadableSet& u = unreadableSet();
  std::lock_guard lock(u.mutex);
  u.values.clear();
}

void SecretStore::resetCache() {
  KeyCache& c = keyCache();
  std::lock_guard lock(c.mutex);
  c.key.clear();
  c.dir.clear();
}

}  // namespace brelo
