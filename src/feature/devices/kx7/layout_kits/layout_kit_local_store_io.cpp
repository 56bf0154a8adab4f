#include "feature/devices/kx7/layout_kits/layout_kit_local_store_io.h"

#include <algorithm>
#include <chrono>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "common/app_paths.h"
#include "feature/devices/kx7/layout_kits/layout_kit_reader.h"
#include "feature/devices/kx7/layout_kits/layout_kit_texts.h"

namespace brelo::kx7 {
namespace {

[[noreturn]] void kitFileFailure(const QString& what, const QString& path) { throw LayoutKitFileError(what, path); }

bool isLocalKitFileName(const QString& name) {
  return name.endsWith(QLatin1String(".json")) && !name.startsWith(QLatin1Char('.'));
}

QString localKitErrorText(const std::exception& e) {
  if (auto* v = dynamic_cast<const LayoutKitValidationException*>(&e)) return v->message();
  if (auto* f = dynamic_cast<const LayoutFormatError*>(&e)) return f->message();
  return QString::fromUtf8(e.what());
}

// Reads, decodes and checks one local kit file; raises on any failure.
LayoutKitDefinitionPtr readCheckedLocalKit(LayoutKitFileOps& ops, const QString& path, const QString& id,
                                      const QString& fileName) {
  if (ops.size(path) > kLayoutKitMaxTextBytes) {
    throw LayoutKitFormatError(QString::fromUtf8(kits::kTooLarge).arg(kLayoutKitMaxTextBytes));
  }
  const QByteArray bytes = ops.read(path);
  LayoutKitReadResult r = readLayoutKitText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (!r.ok()) throw LayoutKitFormatError(r.error);
  if (r.definition->id != id) throw LayoutKitFormatError(QString::fromUtf8(kits::kIdMismatch).arg(r.definition->id, fileName));
  return r.definition;
}

}  // namespace

// ---- file operations ----

bool LayoutKitFileOps::exists(const QString& path) { return QFileInfo(path).isFile(); }

qint64 LayoutKitFileOps::size(const QString& path) { return QFileInfo(path).size(); }

QByteArray LayoutKitFileOps::read(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) kitFileFailure(f.errorString(), path);
  return f.readAll();
}

void LayoutKitFileOps::writeFlushed(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) kitFileFailure(f.errorString(), path);
  if (f.write(bytes) != bytes.size() || !f.flush()) kitFileFailure(f.errorString(), path);
  if (::fsync(f.handle()) != 0) kitFileFailure(QStringLiteral("Could not flush to disk"), path);
  f.close();
}

void LayoutKitFileOps::rename(const QString& from, const QString& to) {
  QFile f(from);
  if (!f.rename(to)) kitFileFailure(f.errorString(), from);
}

void LayoutKitFileOps::copy(const QString& from, const QString& to) {
  if (QFile::exists(to) && !QFile::remove(to)) kitFileFailure(QStringLiteral("Could not replace"), to);
  QFile f(from);
  if (!f.copy(to)) kitFileFailure(f.errorString(), from);
}

void LayoutKitFileOps::remove(const QString& path) {
  QFile f(path);
  if (!f.remove()) kitFileFailure(f.errorString(), path);
}

QStringList LayoutKitFileOps::listFiles(const QString& dir) {
  QDir d(dir);
  if (!d.exists() || !d.isReadable()) kitFileFailure(QStringLiteral("Could not list the folder"), dir);
  return d.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void LayoutKitFileOps::makeDirs(const QString& dir) {
  if (!QDir().mkpath(dir)) kitFileFailure(QStringLiteral("Could not create the folder"), dir);
}

// ---- ids and references ----

void LayoutKitLocalPaths::validateKitId(const QString& id) { validateLayoutKitId(id); }

bool LayoutKitLocalPaths::isLocalAsset(const QString& asset) {
  if (!asset.startsWith(QLatin1String(kScheme))) return false;
  const QString rest = asset.mid(static_cast<qsizetype>(qstrlen(kScheme)));
  return !rest.isEmpty() && !rest.contains(QLatin1Char('/')) && !rest.contains(QLatin1Char('\\'));
}

std::optional<QString> LayoutKitLocalPaths::kitIdFromAsset(const QString& asset) {
  if (!isLocalAsset(asset)) return std::nullopt;
  return asset.mid(static_cast<qsizetype>(qstrlen(kScheme)));
}

QString LayoutKitLocalPaths::assetUriFor(const QString& id) { return QLatin1String(kScheme) + id; }

LayoutKitIndexEntry LayoutKitLocalPaths::entryFromDefinition(const LayoutKitDefinition& d) {
  LayoutKitIndexEntry e;
  e.id = d.id;
  e.title = d.title;
  e.description = d.description;
  e.tags = d.tags;
  e.asset = assetUriFor(d.id);
  e.commandCount = d.commands.size();
  e.sliceCount = d.slices.size();
  e.category = QStringLiteral("local");
  e.source = QStringLiteral("local");
  e.minimalCommandCount = d.seedTemplateIdsForMode(LayoutKitImportMode::minimal).size();
  e.fullCommandCount = d.seedTemplateIdsForMode(LayoutKitImportMode::full).size();
  return e;
}

// ---- the store ----

LayoutKitLocalStore::LayoutKitLocalStore(QString documentsDir, std::shared_ptr<LayoutKitFileOps> ops)
    : m_documentsDir(std::move(documentsDir)), m_ops(ops ? std::move(ops) : std::make_shared<LayoutKitFileOps>()) {}

QString LayoutKitLocalStore::folder() {
  if (m_folder.isEmpty()) {
    const QString docs = m_documentsDir.isEmpty() ? AppPaths::documentsDir() : m_documentsDir;
    m_folder = QDir(docs).filePath(QLatin1String(LayoutKitLocalPaths::kFolder));
  }
  if (!QFileInfo(m_folder).isDir()) m_ops->makeDirs(m_folder);
  return m_folder;
}

QString LayoutKitLocalStore::kitPath(const QString& id) {
  // The id becomes a file name: it must not climb out of the folder.
  LayoutKitLocalPaths::validateKitId(id);
  return QDir(folder()).filePath(id + QStringLiteral(".json"));
}

void LayoutKitLocalStore::quarantine(const QString& path) {
  const QString bad = path + QStringLiteral(".bad");
  if (m_ops->exists(bad)) m_ops->remove(bad);
  m_ops->rename(path, bad);
}

LayoutKitLocalListResult LayoutKitLocalStore::listEntries() {
  LayoutKitLocalListResult out;
  const QString dir = folder();
  if (!QFileInfo(dir).isDir()) return out;
  QStringList paths;
  for (const QString& name : m_ops->listFiles(dir)) {
    if (isLocalKitFileName(name)) paths.push_back(QDir(dir).filePath(name));
  }
  std::sort(paths.begin(), paths.end());
  for (const QString& path : paths) {
    const QString fileName = QFileInfo(path).fileName();
    const QString id = fileName.chopped(5);
    try {
      LayoutKitLocalPaths::validateKitId(id);
      out.entries.push_back(LayoutKitLocalPaths::entryFromDefinition(*readCheckedLocalKit(*m_ops, path, id, fileName)));
    } catch (const std::exception&) {
      out.drops.push_back({id});
      try {
        if (m_ops->exists(path)) quarantine(path);
      } catch (const std::exception&) {
        // Listed as dropped either way; the next listing tries again.
      }
    }
  }
  return out;
}

QString LayoutKitLocalStore::loadRaw(const QString& id) {
  const QString path = kitPath(id);
  if (!m_ops->exists(path)) throw LayoutKitFileError(QString::fromUtf8(kits::kLocalNotFound), path);
  if (m_ops->size(path) > kLayoutKitMaxTextBytes) {
    throw LayoutKitFormatError(QString::fromUtf8(kits::kTooLarge).arg(kLayoutKitMaxTextBytes));
  }
  return QString::fromUtf8(m_ops->read(path));
}

LayoutKitDefinitionPtr LayoutKitLocalStore::loadKit(const QString& id) {
  QString path;
  try {
    path = kitPath(id);
    if (!m_ops->exists(path)) throw LayoutKitFileError(QString::fromUtf8(kits::kLocalNotFound), path);
    return readCheckedLocalKit(*m_ops, path, id, id + QStringLiteral(".json"));
  } catch (const std::exception& e) {
    const QString error = localKitErrorText(e);
    bool quarantined = false;
    try {
      if (!path.isEmpty() && m_ops->exists(path)) {
        quarantine(path);
        quarantined = true;
      }
    } catch (const std::exception&) {
    }
    throw LayoutKitValidationException(
        QString::fromUtf8(quarantined ? kits::kLocalQuarantined : kits::kLocalNotLoaded).arg(id, error));
  }
}

void LayoutKitLocalStore::save(const QString& id, const QString& text) {
  const QString target = kitPath(id);
  const QString dir = folder();
  const qint64 stamp =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const QString tmp = QDir(dir).filePath(QStringLiteral(".%1.%2.json.tmp").arg(id, QString::number(stamp)));
  const QString bak = QDir(dir).filePath(QStringLiteral(".%1.%2.json.bak").arg(id, QString::number(stamp)));

  m_ops->writeFlushed(tmp, text.toUtf8());
  bool hasBackup = false;
  try {
    if (m_ops->exists(target)) {
      m_ops->rename(target, bak);
      hasBackup = true;
    }
    try {
      m_ops->rename(tmp, target);
    } catch (const LayoutKitFileError&) {
      m_ops->copy(tmp, target);
      if (m_ops->exists(tmp)) m_ops->remove(tmp);
    }
    if (hasBackup && m_ops->exists(bak)) m_ops->remove(bak);
  } catch (const std::exception&) {
    // Put the previous kit back and leave nothing of this save behind.
    try {
      if (hasBackup && m_ops->exists(bak)) {
        if (m_ops->exists(target)) m_ops->remove(target);
        try {
          m_ops->rename(bak, target);
        } catch (const std::exception&) {
          m_ops->copy(bak, target);
          if (m_ops->exists(bak)) m_ops->remove(bak);
        }
      }
    } catch (const std::exception&) {
    }
    try {
      if (m_ops->exists(tmp)) m_ops->remove(tmp);
    } catch (const std::exception&) {
    }
    throw;
  }
}

void LayoutKitLocalStore::remove(const QString& id) {
  const QString path = kitPath(id);
  if (m_ops->exists(path)) m_ops->remove(path);
}

void LayoutKitLocalStore::deleteAll() {
  const QString dir = folder();
  if (!QFileInfo(dir).isDir()) return;
  QStringList names;
  try {
    names = m_ops->listFiles(dir);
  } catch (const std::exception&) {
    return;
  }
  for (const QString& name : names) {
    const bool kit = isLocalKitFileName(name);
    const bool leftover = name.endsWith(QLatin1String(".json.tmp")) || name.endsWith(QLatin1String(".json.bak"));
    if (!kit && !leftover) continue;
    try {
      m_ops->remove(QDir(dir).filePath(name));
    } catch (const std::exception&) {
      // One stuck file does not stop the rest.
    }
  }
}

bool LayoutKitLocalStore::exists(const QString& id) { return m_ops->exists(kitPath(id)); }

}  // namespace brelo::kx7
