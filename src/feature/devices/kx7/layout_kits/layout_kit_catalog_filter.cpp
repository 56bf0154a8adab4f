#include "feature/devices/kx7/layout_kits/layout_kit_catalog_filter.h"

#include <algorithm>

namespace brelo::kx7 {
namespace {

QString filterLower(const std::optional<QString>& v) { return v ? v->toLower() : QString(); }

bool filterOneOf(const QString& v, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return v == QLatin1String(w); });
}

bool filterHoldsAny(const QSet<QString>& tags, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return tags.contains(QLatin1String(w)); });
}

qint64 filterCommandsOf(const LayoutKitIndexEntry& e) { return e.commandCount.value_or(0); }

bool filterTitleLess(const LayoutKitIndexEntry& a, const LayoutKitIndexEntry& b) {
  return a.title.toLower() < b.title.toLower();
}

}  // namespace

const QStringList& LayoutKitCatalogFilter::bucketOrder() {
  static const QStringList order{kKitBucketAvOverIp, kKitBucketHdmi,  kKitBucketAnalog, kKitBucketRemote,
                                 kKitBucketDemo,     kKitBucketLocal, kKitBucketOther};
  return order;
}

QString LayoutKitCatalogFilter::productCategoryBucket(const LayoutKitIndexEntry& e) {
  const QString c = filterLower(e.category).trimmed();
  QSet<QString> t;
  for (const QString& tag : e.tags) t.insert(tag.toLower());
  const QString v = filterLower(e.vendor);
  const QString s = filterLower(e.source);
  const QString id = e.id.toLower();
  const QString asset = e.asset.toLower();
  if (s == QLatin1String("local") || c == QLatin1String("local")) return QString::fromUtf8(kKitBucketLocal);
  if (id.startsWith(QLatin1String("demo_")) || t.contains(QStringLiteral("demo")) || c == QLatin1String("demo") ||
      asset.contains(QLatin1String("/demos/"))) {
    return QString::fromUtf8(kKitBucketDemo);
  }
  if (c == QLatin1String("remote") || t.contains(QStringLiteral("remote")) || filterOneOf(v, {"roku", "xfinity"}) ||
      filterHoldsAny(t, {"roku", "ecp"})) {
    return QString::fromUtf8(kKitBucketRemote);
  }
  if (c == QLatin1String("analog") || t.contains(QStringLiteral("analog"))) return QString::fromUtf8(kKitBucketAnalog);
  if (filterOneOf(c, {"av-over-ip", "avoverip", "switch"}) || filterHoldsAny(t, {"av-over-ip", "av-over-ip-extender", "avoverip"})) {
    return QString::fromUtf8(kKitBucketAvOverIp);
  }
  if (filterOneOf(c, {"matrix", "hdmi", "routing", "dsp"}) || filterHoldsAny(t, {"matrix", "video-matrix", "hdmi"})) {
    return QString::fromUtf8(kKitBucketHdmi);
  }
  return QString::fromUtf8(kKitBucketOther);
}

QSet<QString> LayoutKitCatalogFilter::presentProductCategories(const QList<LayoutKitIndexEntry>& entries) {
  QSet<QString> out;
  for (const LayoutKitIndexEntry& e : entries) out.insert(productCategoryBucket(e));
  return out;
}

QStringList LayoutKitCatalogFilter::allVendors(const QList<LayoutKitIndexEntry>& entries) {
  QStringList out;
  for (const LayoutKitIndexEntry& e : entries) {
    if (!e.vendor) continue;
    const QString v = e.vendor->trimmed();
    if (!v.isEmpty() && !out.contains(v)) out.push_back(v);
  }
  return out;
}

bool LayoutKitCatalogFilter::matchesQuery(const LayoutKitIndexEntry& e, const QString& query) {
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return true;
  const auto has = [&](const QString& text) { return text.toLower().contains(q); };
  const auto hasOpt = [&](const std::optional<QString>& text) { return text && has(*text); };
  if (has(e.title) || hasOpt(e.description) || hasOpt(e.vendor) || hasOpt(e.deviceFamily) || has(e.id) ||
      hasOpt(e.category) || hasOpt(e.source) || has(productCategoryBucket(e))) {
    return true;
  }
  return std::any_of(e.tags.cbegin(), e.tags.cend(), has);
}

bool LayoutKitCatalogFilter::passesDensity(const LayoutKitIndexEntry& e, LayoutKitDensityFilter density) {
  const qint64 n = filterCommandsOf(e);
  switch (density) {
    case LayoutKitDensityFilter::all: return true;
    case LayoutKitDensityFilter::light: return n >= 1 && n <= 39;
    case LayoutKitDensityFilter::medium: return n >= 40 && n <= 79;
    case LayoutKitDensityFilter::heavy: break;
  }
  return n >= 80;
}

QList<LayoutKitIndexEntry> LayoutKitCatalogFilter::filter(const QList<LayoutKitIndexEntry>& entries,
                                                          const LayoutKitFilterParams& p) {
  QList<LayoutKitIndexEntry> out;
  const bool anySource = !p.source || p.source->isEmpty() || p.source->toLower() == QLatin1String("all");
  for (const LayoutKitIndexEntry& e : entries) {
    if (!matchesQuery(e, p.query)) continue;
    if (!passesDensity(e, p.density)) continue;
    if (p.vendor && !p.vendor->isEmpty() &&
        e.vendor.value_or(QString()).trimmed().toLower() != p.vendor->toLower()) {
      continue;
    }
    if (!p.deviceFamily.isEmpty() && !filterLower(e.deviceFamily).contains(p.deviceFamily.toLower())) continue;
    if (!anySource && e.source.value_or(QStringLiteral("hand")).toLower() != p.source->toLower()) continue;
    if (p.productCategory && !p.productCategory->isEmpty() && productCategoryBucket(e) != *p.productCategory) continue;
    if (p.onlyInLayout && !p.membershipIds.contains(e.id)) continue;
    out.push_back(e);
  }
  return out;
}

QList<LayoutKitIndexEntry> LayoutKitCatalogFilter::sortEntries(const QList<LayoutKitIndexEntry>& entries,
                                                               LayoutKitCatalogSort sort) {
  QList<LayoutKitIndexEntry> out = entries;
  switch (sort) {
    case LayoutKitCatalogSort::title:
      std::stable_sort(out.begin(), out.end(), filterTitleLess);
      break;
    case LayoutKitCatalogSort::commandsDesc:
      std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        if (filterCommandsOf(a) != filterCommandsOf(b)) return filterCommandsOf(a) > filterCommandsOf(b);
        return filterTitleLess(a, b);
      });
      break;
    case LayoutKitCatalogSort::commandsAsc:
      std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        if (filterCommandsOf(a) != filterCommandsOf(b)) return filterCommandsOf(a) < filterCommandsOf(b);
        return filterTitleLess(a, b);
      });
      break;
  }
  return out;
}

LayoutKitGroups LayoutKitCatalogFilter::group(const QList<LayoutKitIndexEntry>& entries) {
  LayoutKitGroups out;
  for (const LayoutKitIndexEntry& e : entries) {
    const QString bucket = productCategoryBucket(e);
    if (!out.entries.contains(bucket)) out.keys.push_back(bucket);
    out.entries[bucket].push_back(e);
  }
  for (auto it = out.entries.begin(); it != out.entries.end(); ++it) {
    std::stable_sort(it->begin(), it->end(), filterTitleLess);
  }
  return out;
}

int LayoutKitCatalogFilter::compareGroupKeys(const QString& a, const QString& b) {
  const auto rank = [](const QString& k) {
    const qsizetype i = bucketOrder().indexOf(k);
    return i < 0 ? 7 : static_cast<int>(i);
  };
  const int ra = rank(a);
  const int rb = rank(b);
  if (ra != rb) return ra - rb;
  return QString::compare(a.toLower(), b.toLower(), Qt::CaseSensitive);
}

QStringList LayoutKitCatalogFilter::sortedGroupKeys(const LayoutKitGroups& groups) {
  QStringList keys = groups.keys;
  std::stable_sort(keys.begin(), keys.end(),
                   [](const QString& a, const QString& b) { return compareGroupKeys(a, b) < 0; });
  return keys;
}

}  // namespace brelo::kx7
