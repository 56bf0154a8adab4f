#include "feature/devices/kx7/layout_kits/layout_kit_catalog_repository.h"

#include <QDir>

#include "common/app_paths.h"
#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_reader.h"
#include "feature/devices/kx7/layout_kits/layout_kit_texts.h"

namespace brelo::kx7 {
namespace {

QStringList kitAssetFallbackPaths(const QString& path) {
  QStringList out;
  if (!path.contains(QLatin1String(kLayoutKitAssetFolderMarker))) return out;
  const QString name = path.section(QLatin1Char('/'), -1);
  const bool json = name.endsWith(QLatin1String(".json"));
  if (name == QLatin1String("kx709.json") || (name.startsWith(QLatin1String("kx709_")) && json)) {
    out.push_back(QLatin1String(kLayoutKitFallbackBrelo) + name);
  }
  if (name.startsWith(QLatin1String("demo_")) && json) out.push_back(QLatin1String(kLayoutKitFallbackDemos) + name);
  return out;
}

}  // namespace

// ---- assets ----

LayoutKitAssetRepository::LayoutKitAssetRepository(LayoutKitAssetReader reader)
    : m_reader(reader ? std::move(reader) : LayoutKitAssetReader([](const QString& p) { return Assets::readText(p); })) {}

QString LayoutKitAssetRepository::loadRawAsset(const QString& path) {
  auto hit = m_cache.constFind(path);
  if (hit != m_cache.constEnd()) return *hit;
  try {
    QString text = m_reader(path);
    m_cache.insert(path, text);
    return text;
  } catch (const std::exception&) {
    for (const QString& fallback : kitAssetFallbackPaths(path)) {
      if (fallback == path) continue;
      auto cached = m_cache.constFind(fallback);
      if (cached != m_cache.constEnd()) {
        m_cache.insert(path, *cached);
        return *cached;
      }
      try {
        QString text = m_reader(fallback);
        m_cache.insert(fallback, text);
        m_cache.insert(path, text);
        return text;
      } catch (const std::exception&) {
        // Try the next folder.
      }
    }
    throw;
  }
}

QList<LayoutKitIndexEntry> LayoutKitAssetRepository::loadIndex() {
  const Json doc = jsonDecode(loadRawAsset(QString::fromUtf8(kLayoutKitIndexAsset)));
  const Json* list = nullptr;
  if (doc.is_array()) {
    list = &doc;
  } else if (doc.is_object()) {
    auto kits = doc.find("kits");
    if (kits == doc.end() || !kits->is_array()) throw LayoutKitFormatError(QString::fromUtf8(kits::kIndexNoKitsArray));
    list = &*kits;
  } else {
    throw LayoutKitFormatError(QString::fromUtf8(kits::kIndexBadShape));
  }
  QList<LayoutKitIndexEntry> out;
  for (const Json& item : *list) {
    if (!item.is_object()) continue;
    LayoutKitIndexEntry e = LayoutKitIndexEntry::fromJson(item);
    if (e.id.isEmpty() || e.asset.isEmpty()) continue;
    out.push_back(std::move(e));
  }
  return out;
}

LayoutKitDefinitionPtr LayoutKitAssetRepository::loadKit(const QString& asset) {
  const QByteArray bytes = loadRawAsset(asset).toUtf8();
  LayoutKitReadResult r =
      readLayoutKitText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), false);
  if (!r.ok()) throw LayoutKitFormatError(r.error);
  return r.definition;
}

// ---- the catalogue ----

LayoutKitCatalogRepository::LayoutKitCatalogRepository() : m_assets(), m_local() {}

LayoutKitCatalogRepository::LayoutKitCatalogRepository(LayoutKitAssetReader reader, QString documentsDir,
                                                       std::shared_ptr<LayoutKitFileOps> ops)
    : m_assets(std::move(reader)), m_local(std::move(documentsDir), std::move(ops)) {}

const QSet<QString>& LayoutKitCatalogRepository::bundledIds() {
  if (!m_bundledIds) {
    QSet<QString> ids;
    for (const LayoutKitIndexEntry& e : m_assets.loadIndex()) ids.insert(e.id);
    m_bundledIds = std::move(ids);
  }
  return *m_bundledIds;
}

LayoutKitCatalogIndexResult LayoutKitCatalogRepository::loadIndex() {
  LayoutKitCatalogIndexResult out;
  out.entries = m_assets.loadIndex();
  QSet<QString> ids;
  for (const LayoutKitIndexEntry& e : out.entries) ids.insert(e.id);
  m_bundledIds = ids;

  LayoutKitLocalListResult local;
  try {
    local = m_local.listEntries();
  } catch (const std::exception&) {
    out.drops.push_back({QStringLiteral("*")});
    return out;
  }
  out.drops = local.drops;
  for (const LayoutKitIndexEntry& e : local.entries) {
    if (ids.contains(e.id)) {
      // A local kit may not shadow a built-in one; it is moved aside like an
      // unreadable kit so it is reported once, not on every listing.
      out.drops.push_back({e.id});
      try {
        m_local.quarantine(QDir(m_local.folder()).filePath(e.id + QStringLiteral(".json")));
      } catch (const std::exception&) {
      }
      continue;
    }
    out.entries.push_back(e);
  }
  return out;
}

LayoutKitDefinitionPtr LayoutKitCatalogRepository::loadKit(const QString& asset) {
  if (LayoutKitLocalPaths::isLocalAsset(asset)) return m_local.loadKit(*LayoutKitLocalPaths::kitIdFromAsset(asset));
  // A local reference without a usable id names no kit of either store; it
  // is not a built-in asset path either.
  if (asset.startsWith(QLatin1String(LayoutKitLocalPaths::kScheme)))
    throw LayoutKitFormatError(QString::fromUtf8(kits::kInvalidLocalAsset));
  return m_assets.loadKit(asset);
}

void LayoutKitCatalogRepository::saveLocalKit(const QString& id, const QString& text) { m_local.save(id, text); }
void LayoutKitCatalogRepository::deleteLocalKit(const QString& id) { m_local.remove(id); }
void LayoutKitCatalogRepository::deleteAllLocalKits() { m_local.deleteAll(); }
bool LayoutKitCatalogRepository::localKitExists(const QString& id) { return m_local.exists(id); }
bool LayoutKitCatalogRepository::isBundledKitId(const QString& id) { return bundledIds().contains(id); }

QString LayoutKitCatalogRepository::allocateUniqueLocalId(const QString& base) {
  LayoutKitLocalPaths::validateKitId(base);
  const QSet<QString> bundled = bundledIds();
  for (int n = bundled.contains(base) ? 1 : 0; n <= 9999; ++n) {
    const QString candidate = n == 0 ? base : QStringLiteral("%1_%2").arg(base, QString::number(n));
    if (layoutKitIdProblem(candidate) || bundled.contains(candidate)) continue;
    if (!m_local.exists(candidate)) return candidate;
  }
  throw LayoutKitFormatError(QString::fromUtf8(kits::kNoFreeLocalId).arg(base));
}

}  // namespace brelo::kx7
