#pragma once
// What the About dialog shows and opens: the version once read, the maker's
// contact links, and the year line.
#include <optional>

#include <QDate>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QCoroTask>

namespace brelo {

class UrlOpener;

namespace about_text {
inline constexpr const char* kVersionPrefix = "V";
inline constexpr const char* kWebsiteLabel = "Website   ";
inline constexpr const char* kPhoneLabel = "Phone   ";
inline constexpr const char* kEmailLabel = "Email   ";
inline constexpr const char* kMailSubject = "Contact from Brelo ";
inline constexpr const char* kCouldNotLaunch = "Could not launch ";
// The maker's contacts.
inline constexpr const char* kWebsite = "https://brelo.example";
inline constexpr const char* kPhone = "+1 555 0100";
inline constexpr const char* kEmail = "sales@brelo.example";
inline constexpr const char* kLogo = "source/images/brelo_logo_white.png";
}  // namespace about_text

class AboutController : public QObject {
  Q_OBJECT
 public:
  explicit AboutController(QObject* parent = nullptr);

  // Reads the version; the dialog has content from then on.
  QCoro::Task<void> load();
  std::optional<QString> version() const { return m_version; }
  QString versionText() const;

  QUrl websiteUrl() const;
  QUrl phoneUrl() const;
  QUrl emailUrl() const;
  // "© <year> Brelo. All rights reserved." for the year of `today`.
  static QString yearLine(const QDate& today);

  // Opens `url` through `opener`; when it cannot, logs "Could not launch "
  // and the link and answers false (the user sees nothing).
  static bool openLink(UrlOpener* opener, const QUrl& url);

 Q_SIGNALS:
  void loaded();

 private:
  std::optional<QString> m_version;
};

}  // namespace brelo
