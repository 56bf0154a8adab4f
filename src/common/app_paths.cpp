#include "common/app_paths.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace brelo {

namespace {

QString& rootOverride() {
  static QString r;
  return r;
}

QString& assetRoot() {
  static QString r;
  return r;
}

QString ensured(const QString& dir) {
  QDir().mkpath(dir);
  return dir;
}

// A folder only this user may enter; one found wider is narrowed.
QString ensuredPrivate(const QString& dir) {
  QDir().mkpath(dir);
  QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return dir;
}

QString appDataBase() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
  return base + "/Brelo";
}

}  // namespace

QString AppPaths::documentsDir() {
  if (!rootOverride().isEmpty()) return ensured(rootOverride() + "/documents");
  return ensured(appDataBase());
}

QString AppPaths::supportDir() {
  if (!rootOverride().isEmpty()) return ensured(rootOverride() + "/support");
  return ensured(appDataBase() + "/support");
}

QString AppPaths::downloadsDir() {
  if (!rootOverride().isEmpty()) return ensured(rootOverride() + "/downloads");
  QString d = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (d.isEmpty()) d = QDir::homePath() + "/Downloads";
  return ensured(d);
}

QString AppPaths::temporaryDir() {
  if (!rootOverride().isEmpty()) return ensuredPrivate(rootOverride() + "/tmp");
  // Under the user's own cache, not the system's temporary folder: a fixed
  // name there is shared by every user of the machine (another could make
  // it first and read or swap what is written into it).
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (base.isEmpty()) base = QDir::homePath() + "/.cache";
  return ensuredPrivate(base + "/Brelo/tmp");
}

void AppPaths::overrideRoot(const QString& root) { rootOverride() = root; }

QString AppPaths::overriddenRoot() { return rootOverride(); }

QString Assets::root() {
  if (!assetRoot().isEmpty()) return assetRoot();
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QDir::currentPath();
}

void Assets::setRoot(const QString& dir) { assetRoot() = dir; }

QString Assets::path(const QString& relative) { return QDir(root()).filePath(relative); }

QByteArray Assets::readBytes(const QString& relative) {
  QFile f(path(relative));
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error(("Unable to load asset: " + relative + " (" + f.errorString() + ")").toStdString());
  return f.readAll();
}

QString Assets::readText(const QString& relative) { return QString::fromUtf8(readBytes(relative)); }

}  // namespace brelo
