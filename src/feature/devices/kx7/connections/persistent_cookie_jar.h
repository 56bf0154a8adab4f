#pragma once
// A cookie jar that survives restarts: every cookie (session cookies too) is
// kept in one file of the endpoint's folder, sealed with SecretStore and
// readable by the owner only. Expired cookies are never sent. Without a
// folder the jar lives in memory only.
#include <optional>

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QString>
#include <QUrl>

namespace brelo::kx7 {

class PersistentCookieJar : public QNetworkCookieJar {
 public:
  static constexpr const char* kFileName = "cookies.sealed";

  // `folder` empty: memory only.
  explicit PersistentCookieJar(QString folder = {});

  const QString& folder() const { return m_folder; }

  QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override;
  bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override;
  void deleteAll();

  // Reads the sealed file again; raises std::runtime_error when it cannot
  // be read or opened.
  void load();

 private:
  void save();

  QString m_folder;
};

}  // namespace brelo::kx7
