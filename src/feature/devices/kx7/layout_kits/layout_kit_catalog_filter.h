#pragma once
// What the kit catalogue shows: a product-category bucket per kit, the
// vendors, the entries that pass the search and the filters, their order,
// and their grouping under bucket headings in a fixed order. No side effects.
#include <optional>

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "feature/devices/kx7/layout_kits/layout_kit_models.h"

namespace brelo::kx7 {

enum class LayoutKitCatalogSort { title, commandsDesc, commandsAsc };
enum class LayoutKitDensityFilter { all, light, medium, heavy };

// Buckets in display order.
inline constexpr const char* kKitBucketAvOverIp = "AV over IP";
inline constexpr const char* kKitBucketHdmi = "HDMI";
inline constexpr const char* kKitBucketAnalog = "Analog";
inline constexpr const char* kKitBucketRemote = "Remote";
inline constexpr const char* kKitBucketDemo = "Demo";
inline constexpr const char* kKitBucketLocal = "Local";
inline constexpr const char* kKitBucketOther = "Other";

// Bucket name to its entries, buckets in order of first appearance.
struct LayoutKitGroups {
  QStringList keys;
  QMap<QString, QList<LayoutKitIndexEntry>> entries;
};

struct LayoutKitFilterParams {
  QString query{};
  std::optional<QString> vendor{};
  QString deviceFamily{};
  std::optional<QString> source{};
  std::optional<QString> productCategory{};
  LayoutKitDensityFilter density = LayoutKitDensityFilter::all;
  bool onlyInLayout = false;
  QSet<QString> membershipIds{};
};

class LayoutKitCatalogFilter {
 public:
  static const QStringList& bucketOrder();
  static QString productCategoryBucket(const LayoutKitIndexEntry& e);
  static QSet<QString> presentProductCategories(const QList<LayoutKitIndexEntry>& entries);
  // Trimmed, without empty ones, in first-seen order.
  static QStringList allVendors(const QList<LayoutKitIndexEntry>& entries);
  static bool matchesQuery(const LayoutKitIndexEntry& e, const QString& query);
  static bool passesDensity(const LayoutKitIndexEntry& e, LayoutKitDensityFilter density);
  static QList<LayoutKitIndexEntry> filter(const QList<LayoutKitIndexEntry>& entries, const LayoutKitFilterParams& p);
  static QList<LayoutKitIndexEntry> sortEntries(const QList<LayoutKitIndexEntry>& entries, LayoutKitCatalogSort sort);
  static LayoutKitGroups group(const QList<LayoutKitIndexEntry>& entries);
  static QStringList sortedGroupKeys(const LayoutKitGroups& groups);
  static int compareGroupKeys(const QString& a, const QString& b);
};

}  // namespace brelo::kx7
