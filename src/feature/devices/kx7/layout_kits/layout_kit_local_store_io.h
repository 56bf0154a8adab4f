#pragma once
// The local kit store: one JSON file per kit that the user pasted, in
// "layout_kits/local" under the documents directory. Saving goes through a
// temporary file and a backup so a crash or a failed rename never loses the
// previous kit; a file that cannot be read or checked is moved aside to
// "<name>.bad" rather than deleted. Every path is built from a kit id that
// passed the id rules, so no operation can name a file outside the folder.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "feature/devices/kx7/layout_kits/layout_kit_models.h"

namespace brelo::kx7 {

// A store rule broken, or a file that is not a kit.
class LayoutKitFormatError : public LayoutFormatError {
 public:
  using LayoutFormatError::LayoutFormatError;
};

// A file operation of the platform failed.
class LayoutKitFileError : public std::runtime_error {
 public:
  LayoutKitFileError(const QString& message, QString path)
      : std::runtime_error((message + QStringLiteral(" (") + path + QStringLiteral(")")).toStdString()),
        m_message(message),
        m_path(std::move(path)) {}
  const QString& message() const { return m_message; }
  const QString& path() const { return m_path; }

 private:
  QString m_message;
  QString m_path;
};

// The file operations the store uses; tests replace single ones to fail.
// Each raises LayoutKitFileError on failure.
class LayoutKitFileOps {
 public:
  virtual ~LayoutKitFileOps() = default;
  virtual bool exists(const QString& path);
  virtual qint64 size(const QString& path);
  virtual QByteArray read(const QString& path);
  // Written and flushed to the disk before it returns.
  virtual void writeFlushed(const QString& path, const QByteArray& bytes);
  virtual void rename(const QString& from, const QString& to);
  virtual void copy(const QString& from, const QString& to);
  virtual void remove(const QString& path);
  // Names of the plain files directly in the folder.
  virtual QStringList listFiles(const QString& dir);
  virtual void makeDirs(const QString& dir);
};

class LayoutKitLocalPaths {
 public:
  static constexpr const char* kScheme = "local://";
  static constexpr const char* kFolder = "layout_kits/local";

  // Raises LayoutKitIdError (a format error) with the first broken rule.
  static void validateKitId(const QString& id);
  static bool isLocalAsset(const QString& asset);
  static std::optional<QString> kitIdFromAsset(const QString& asset);
  static QString assetUriFor(const QString& id);
  static LayoutKitIndexEntry entryFromDefinition(const LayoutKitDefinition& definition);
};

struct LocalKitDrop {
  QString id;  // "*" when the store as a whole could not be listed
  bool operator==(const LocalKitDrop&) const = default;
};

struct LayoutKitLocalListResult {
  QList<LayoutKitIndexEntry> entries;
  QList<LocalKitDrop> drops;
};

class LayoutKitLocalStore {
 public:
  // An empty documents directory means the application's own.
  explicit LayoutKitLocalStore(QString documentsDir = {}, std::shared_ptr<LayoutKitFileOps> ops = nullptr);

  // Raises LayoutKitFileError when the folder cannot be listed.
  LayoutKitLocalListResult listEntries();
  QString loadRaw(const QString& id);
  // Validated; a kit that fails is quarantined and reported through a
  // LayoutKitValidationException.
  LayoutKitDefinitionPtr loadKit(const QString& id);
  void save(const QString& id, const QString& text);
  void remove(const QString& id);
  void deleteAll();
  bool exists(const QString& id);

  // The resolved folder (created when missing).
  QString folder();
  // Moves a file aside to "<name>.bad", replacing an older one.
  void quarantine(const QString& path);

 private:
  QString kitPath(const QString& id);

  QString m_documentsDir;
  std::shared_ptr<LayoutKitFileOps> m_ops;
  QString m_folder;
};

}  // namespace brelo::kx7
