#include "ui_pages/about/about_controller.h"

#include <QPointer>
#include <QUrlQuery>

#include "common/debug_log.h"
#include "common/package_info.h"
#include "feature/devices/web_shortcut/web_link.h"

namespace brelo {

AboutController::AboutController(QObject* parent) : QObject(parent) {}

QCoro::Task<void> AboutController::load() {
  QPointer<AboutController> self(this);
  const QString version = co_await getPackageInfo();
  if (!self) co_return;
  m_version = version;
  Q_EMIT loaded();
}

QString AboutController::versionText() const {
  return QString::fromLatin1(about_text::kVersionPrefix) + m_version.value_or(QString());
}

QUrl AboutController::websiteUrl() const { return QUrl(QString::fromLatin1(about_text::kWebsite)); }

QUrl AboutController::phoneUrl() const {
  QString digits = QString::fromLatin1(about_text::kPhone);
  digits.remove(QLatin1Char(' '));
  return QUrl(QStringLiteral("tel:") + digits);
}

QUrl AboutController::emailUrl() const {
  QUrl url(QStringLiteral("mailto:") + QString::fromLatin1(about_text::kEmail));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("subject"), QString::fromLatin1(about_text::kMailSubject) + m_version.value_or(QString()));
  url.setQuery(query);
  return url;
}

QString AboutController::yearLine(const QDate& today) {
  return QStringLiteral("\u00A9 %1 Brelo. All rights reserved.").arg(today.year());
}

bool AboutController::openLink(UrlOpener* opener, const QUrl& url) {
  if (opener && url.isValid() && opener->openUrl(url)) return true;
  debugLog(QString::fromLatin1(about_text::kCouldNotLaunch) + url.toString());
  return false;
}

}  // namespace brelo
