#include <gtest/gtest.h>

#include "feature/devices/kx7/layout_kits/layout_kit_catalog_filter.h"

namespace brelo::kx7 {
namespace layout_kit_catalog_filter_test {

// Named, not anonymous: unity builds put several test files in one unit.
namespace kit_filter_test {

struct E {
  const char* id = "k";
  const char* title = "T";
  QStringList tags{};
  const char* category = nullptr;
  const char* vendor = nullptr;
  const char* source = nullptr;
  std::optional<qint64> commands{};
  const char* family = nullptr;
  const char* asset = "source/json/-2_layout_kits/k.json";
};

std::optional<QString> opt(const char* v) { return v ? std::optional<QString>(QString::fromUtf8(v)) : std::nullopt; }

LayoutKitIndexEntry entry(const E& e) {
  LayoutKitIndexEntry out;
  out.id = QString::fromUtf8(e.id);
  out.title = QString::fromUtf8(e.title);
  out.tags = e.tags;
  out.category = opt(e.category);
  out.vendor = opt(e.vendor);
  out.source = opt(e.source);
  out.commandCount = e.commands;
  out.deviceFamily = opt(e.family);
  out.asset = QString::fromUtf8(e.asset);
  return out;
}

QStringList ids(const QList<LayoutKitIndexEntry>& list) {
  QStringList out;
  for (const auto& e : list) out.push_back(e.id);
  return out;
}

TEST(LayoutKitCatalogFilter, Buckets) {
  struct Case {
    E e;
    const char* bucket;
  };
  const Case cases[] = {
      {{.tags = {"hdmi"}, .source = "local"}, "Local"},
      {{.id = "DEMO_room", .category = "matrix"}, "Demo"},
      {{.asset = "source/json/-2_layout_kits/demos/x.json"}, "Demo"},
      {{.category = "  MATRIX "}, "HDMI"},
      {{.tags = {" hdmi"}}, "Other"},
      {{.vendor = "RoKu"}, "Remote"},
      {{.tags = {"ecp"}}, "Remote"},
      {{.tags = {"analog"}}, "Analog"},
      {{.category = "switch"}, "AV over IP"},
      {{.tags = {"av-over-ip-extender"}}, "AV over IP"},
      {{.category = "web"}, "Other"},
      {{}, "Other"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LayoutKitCatalogFilter::productCategoryBucket(entry(c.e)), QString::fromUtf8(c.bucket))
        << c.bucket << " " << c.e.id;
  }
}

TEST(LayoutKitCatalogFilter, Query) {
  const LayoutKitIndexEntry remote = entry({.id = "r1", .title = "Box", .vendor = "xfinity"});
  EXPECT_TRUE(LayoutKitCatalogFilter::matchesQuery(remote, QStringLiteral("   ")));
  EXPECT_TRUE(LayoutKitCatalogFilter::matchesQuery(remote, QStringLiteral(" REMOTE ")));  // through the bucket name
  EXPECT_TRUE(LayoutKitCatalogFilter::matchesQuery(entry({.tags = {"Projector"}}), QStringLiteral("proj")));
  EXPECT_FALSE(LayoutKitCatalogFilter::matchesQuery(remote, QStringLiteral("hdmi")));
}

TEST(LayoutKitCatalogFilter, Density) {
  struct Case {
    std::optional<qint64> commands;
    LayoutKitDensityFilter density;
    bool passes;
  };
  using D = LayoutKitDensityFilter;
  const Case cases[] = {
      {0, D::light, false},  {std::nullopt, D::light, false}, {1, D::light, true}, {39, D::light, true},
      {40, D::light, false}, {40, D::medium, true},           {79, D::medium, true}, {80, D::medium, false},
      {80, D::heavy, true},  {std::nullopt, D::all, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LayoutKitCatalogFilter::passesDensity(entry({.commands = c.commands}), c.density), c.passes)
        << c.commands.value_or(-1) << " " << static_cast<int>(c.density);
  }
}

TEST(LayoutKitCatalogFilter, FilterControls) {
  const QList<LayoutKitIndexEntry> all{
      entry({.id = "a", .vendor = " Acme ", .source = "dcc", .family = "Matrix 8x8"}),
      entry({.id = "b", .vendor = "Other"}),
      entry({.id = "c", .source = "local"}),
  };
  struct Case {
    const char* name;
    LayoutKitFilterParams p;
    QStringList expected;
  };
  const Case cases[] = {
      {"vendor ignores case and blanks", {.vendor = QStringLiteral("acme")}, {"a"}},
      {"empty vendor is any", {.vendor = QString()}, {"a", "b", "c"}},
      {"family substring", {.deviceFamily = QStringLiteral("8X8")}, {"a"}},
      {"hand passes entries without a source", {.source = QStringLiteral("hand")}, {"b"}},
      {"all in any case", {.source = QStringLiteral("ALL")}, {"a", "b", "c"}},
      {"bucket", {.productCategory = QStringLiteral("Local")}, {"c"}},
      {"only in layout", {.onlyInLayout = true, .membershipIds = {QStringLiteral("b")}}, {"b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ids(LayoutKitCatalogFilter::filter(all, c.p)), c.expected) << c.name;
  }
}

TEST(LayoutKitCatalogFilter, SortAndGroups) {
  const QList<LayoutKitIndexEntry> all{
      entry({.id = "z", .title = "zeta", .commands = 12}),
      entry({.id = "n", .title = "None"}),
      entry({.id = "a", .title = "Alpha", .commands = 12}),
      entry({.id = "m", .title = "mid", .commands = 30}),
  };
  EXPECT_EQ(ids(LayoutKitCatalogFilter::sortEntries(all, LayoutKitCatalogSort::commandsDesc)),
            (QStringList{"m", "a", "z", "n"}));
  EXPECT_EQ(ids(LayoutKitCatalogFilter::sortEntries(all, LayoutKitCatalogSort::commandsAsc)),
            (QStringList{"n", "a", "z", "m"}));
  EXPECT_EQ(ids(LayoutKitCatalogFilter::sortEntries(all, LayoutKitCatalogSort::title)),
            (QStringList{"a", "m", "n", "z"}));
  EXPECT_EQ(ids(all).first(), QStringLiteral("z"));  // the argument stays as it was

  LayoutKitGroups groups;
  groups.keys = {"Zed", "Other", "Local", "HDMI"};
  EXPECT_EQ(LayoutKitCatalogFilter::sortedGroupKeys(groups), (QStringList{"HDMI", "Local", "Other", "Zed"}));

  const LayoutKitGroups g = LayoutKitCatalogFilter::group(
      {entry({.id = "2", .title = "b", .source = "local"}), entry({.id = "1", .title = "B2", .category = "hdmi"}),
       entry({.id = "3", .title = "A", .source = "local"})});
  EXPECT_EQ(g.keys, (QStringList{"Local", "HDMI"}));
  EXPECT_EQ(ids(g.entries.value("Local")), (QStringList{"3", "2"}));
}

}  // namespace kit_filter_test
}  // namespace layout_kit_catalog_filter_test
}  // namespace brelo::kx7
