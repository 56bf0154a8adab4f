#pragma once
// Serves the built-in layout kits (read-only assets listed by one index) and
// the kits the user saved on this machine behind one interface. Each user
// (the catalogue page, the assistant bridge) makes its own repository; all
// of them read the same assets and the same local folder.
#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include "feature/devices/kx7/layout_kits/layout_kit_local_store_io.h"
#include "feature/devices/kx7/layout_kits/layout_kit_models.h"

namespace brelo::kx7 {

inline constexpr const char* kLayoutKitIndexAsset = "source/json/-2_layout_kits/index.json";
inline constexpr const char* kLayoutKitAssetFolderMarker = "/-2_layout_kits/";
inline constexpr const char* kLayoutKitFallbackBrelo = "source/json/-2_layout_kits/brelo/";
inline constexpr const char* kLayoutKitFallbackDemos = "source/json/-2_layout_kits/demos/";

// Reads an asset's text by its path; raises when it cannot.
using LayoutKitAssetReader = std::function<QString(const QString& path)>;

class LayoutKitAssetRepository {
 public:
  // No reader means the application's asset bundle.
  explicit LayoutKitAssetRepository(LayoutKitAssetReader reader = {});

  QList<LayoutKitIndexEntry> loadIndex();
  // Cached per path; moved kit files are found in their fallback folders.
  QString loadRawAsset(const QString& path);
  // Parsed, not validated.
  LayoutKitDefinitionPtr loadKit(const QString& asset);

 private:
  LayoutKitAssetReader m_reader;
  QHash<QString, QString> m_cache;
};

struct LayoutKitCatalogIndexResult {
  QList<LayoutKitIndexEntry> entries;  // built-in first, then local
  QList<LocalKitDrop> drops;
};

class LayoutKitCatalogRepository {
 public:
  LayoutKitCatalogRepository();
  // For tests: another asset reader and documents folder.
  LayoutKitCatalogRepository(LayoutKitAssetReader reader, QString documentsDir,
                             std::shared_ptr<LayoutKitFileOps> ops = nullptr);

  LayoutKitCatalogIndexResult loadIndex();
  LayoutKitDefinitionPtr loadKit(const QString& asset);
  void saveLocalKit(const QString& id, const QString& text);
  void deleteLocalKit(const QString& id);
  void deleteAllLocalKits();
  bool localKitExists(const QString& id);
  QString allocateUniqueLocalId(const QString& base);
  bool isBundledKitId(const QString& id);

  LayoutKitLocalStore& localStore() { return m_local; }

 private:
  const QSet<QString>& bundledIds();

  LayoutKitAssetRepository m_assets;
  LayoutKitLocalStore m_local;
  std::optional<QSet<QString>> m_bundledIds;
};

}  // namespace brelo::kx7
