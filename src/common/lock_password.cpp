#include "common/lock_password.h"

#include <stdexcept>

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace brelo::lock_password {

namespace {

// Hashing more than this would let a planted record stall the UI thread.
constexpr int kMaxIterations = 10'000'000;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
  const QByteArray utf8 = password.toUtf8();
  QByteArray out(kHashBytes, '\0');
  if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                        int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                        reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw std::runtime_error("password hash failed");
  return out;
}

}  // namespace

QString protect(const QString& password, int iterations) {
  QByteArray salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
    throw std::runtime_error("no random salt");
  const QByteArray hash = derive(password, salt, iterations);
  return QStringLiteral("%1$%2$%3$%4")
      .arg(QLatin1String(kScheme))
      .arg(iterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool isProtected(const QString& stored) { return stored.startsWith(QLatin1String(kScheme) + QLatin1Char('$')); }

bool matches(const QString& stored, const QString& entry) {
  if (!isProtected(stored)) return stored == entry;
  const QStringList parts = stored.split(QLatin1Char('$'));
  if (parts.size() != 4) return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  if (!ok || iterations < 1 || iterations > kMaxIterations) return false;
  const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
  const QByteArray want = QByteArray::fromBase64(parts[3].toLatin1());
  if (salt.isEmpty() || want.size() != kHashBytes) return false;
  try {
    const QByteArray got = derive(entry, salt, iterations);
    return CRYPTO_memcmp(got.constData(), want.constData(), size_t(kHashBytes)) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace brelo::lock_password
