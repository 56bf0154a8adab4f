#pragma once
// The application's standard directories. Tests redirect all of them under
// one root with overrideRoot().
#include <QString>

namespace brelo {

class AppPaths {
 public:
  // Where the box files ("devices", "app_prefs") and copied assets live.
  static QString documentsDir();
  // Per-user support files (secret key, image cache, connection state).
  static QString supportDir();
  static QString downloadsDir();
  // Files handed to other programs (a shared PDF): a folder of this user's
  // own that no other user may enter.
  static QString temporaryDir();

  // All four directories become subfolders of `root` ("documents",
  // "support", "downloads", "tmp"). An empty root restores the defaults.
  static void overrideRoot(const QString& root);
  static QString overriddenRoot();
};

// Asset files shipped beside the executable ("source/json/...").
class Assets {
 public:
  // Absolute path of an asset, e.g. path("source/json/productList.json").
  static QString path(const QString& relative);
  // Raises std::runtime_error naming the asset when it cannot be read.
  static QByteArray readBytes(const QString& relative);
  static QString readText(const QString& relative);
  // The directory that holds "source/"; defaults to the executable's own
  // directory. Tests point it at the checkout's assets.
  static void setRoot(const QString& dir);
  static QString root();
};

}  // namespace brelo
