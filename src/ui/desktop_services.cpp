#include "ui/desktop_services.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "common/app_paths.h"

namespace brelo {

bool DesktopShareSheet::shareFile(const QString& filePath, const QString&, const QString&, const QRect&,
                                  QString* error) {
  const QFileInfo info(filePath);
  if (!info.isFile()) {
    if (error) *error = QStringLiteral("no file at ") + filePath;
    return false;
  }
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()))) return true;
  if (error) *error = QStringLiteral("cannot show ") + info.absolutePath();
  return false;
}

DesktopShareSheet& DesktopShareSheet::instance() {
  static DesktopShareSheet sheet;
  return sheet;
}

bool DesktopAppSettingsOpener::openAppSettings() {
  const QString dir = AppPaths::documentsDir();
  QDir().mkpath(dir);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(dir));
}

DesktopAppSettingsOpener& DesktopAppSettingsOpener::instance() {
  static DesktopAppSettingsOpener opener;
  return opener;
}

}  // namespace brelo
