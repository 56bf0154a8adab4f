#include "feature/devices/kx7/connections/persistent_cookie_jar.h"

#include <stdexcept>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "common/debug_log.h"
#include "common/secret_store.h"
#include "feature/devices/kx7/connections/owner_only_file.h"

namespace brelo::kx7 {

namespace cookie_jar_detail {

bool isExpired(const QNetworkCookie& cookie, const QDateTime& now) {
  return !cookie.isSessionCookie() && cookie.expirationDate() <= now;
}

}  // namespace cookie_jar_detail

PersistentCookieJar::PersistentCookieJar(QString folder) : m_folder(std::move(folder)) {}

QList<QNetworkCookie> PersistentCookieJar::cookiesForUrl(const QUrl& url) const {
  // The base class already leaves out expired cookies.
  return QNetworkCookieJar::cookiesForUrl(url);
}

bool PersistentCookieJar::setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) {
  const bool changed = QNetworkCookieJar::setCookiesFromUrl(cookies, url);
  if (changed) save();
  return changed;
}

void PersistentCookieJar::deleteAll() {
  setAllCookies({});
  save();
}

void PersistentCookieJar::load() {
  if (m_folder.isEmpty()) return;
  QFile f(QDir(m_folder).filePath(QLatin1String(kFileName)));
  if (!f.exists()) return;
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + f.fileName()).toStdString());
  const auto plain = SecretStore::decryptBytes(f.readAll());
  if (!plain) throw std::runtime_error(("cannot unseal " + f.fileName()).toStdString());
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QList<QNetworkCookie> cookies;
  for (const QByteArray& line : plain->split('\n')) {
    if (line.isEmpty()) continue;
    for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(line))
      if (!cookie_jar_detail::isExpired(cookie, now)) cookies.append(cookie);
  }
  setAllCookies(cookies);
}

// Every change is written at once: the jar must survive a crash as well as
// a restart. Session cookies are kept too (devices hand out session logins).
void PersistentCookieJar::save() {
  if (m_folder.isEmpty()) return;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QByteArray plain;
  for (const QNetworkCookie& cookie : allCookies()) {
    if (cookie_jar_detail::isExpired(cookie, now)) continue;
    plain += cookie.toRawForm(QNetworkCookie::Full) + '\n';
  }
  try {
    ensureOwnerOnlyFolder(m_folder);
    writeOwnerOnlyFile(QDir(m_folder).filePath(QLatin1String(kFileName)), SecretStore::encryptBytes(plain));
  } catch (const std::exception& e) {
    // The cookies stay usable in memory; only persistence is lost.
    debugLog(QStringLiteral("PersistentCookieJar: Failed to save cookies in ") + m_folder + QStringLiteral(": ") +
             QString::fromUtf8(e.what()));
  }
}

}  // namespace brelo::kx7
