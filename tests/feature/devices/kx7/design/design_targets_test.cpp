#include <gtest/gtest.h>

#include <QSet>

#include "design_test_util.h"
#include "feature/devices/kx7/design/design_targets.h"

namespace brelo::kx7 {
namespace design_targets_test {

namespace {

using design_test::compact;

TEST(DesignTargets, ByIdIsExact) {
  ASSERT_NE(designTargetById("pc_1080"), nullptr);
  EXPECT_EQ(designTargetById("pc_1080")->label, "PC 1080p");
  for (const char* id : {"PC_1080", " pc_1080", "pc_1080 ", ""}) EXPECT_EQ(designTargetById(id), nullptr) << id;
}

TEST(DesignTargets, NearestBySquaredDistance) {
  struct Case {
    double w, h;
    const char* id;
  };
  const Case cases[] = {
      {1920, 1080, "pc_1080"},
      {1366, 768, "pc_720"},
      {0, 0, "phone_portrait_small"},
      {800, 1280, "tablet_portrait"},
      // Equally far from ipad_9_7 and phone_landscape: the earlier entry wins.
      {724, 679, "ipad_9_7"},
      // No preference for orientation: a tall canvas may land on a wide target.
      {800, 850, "ipad_9_7"},
  };
  for (const Case& c : cases) {
    const DesignTarget* t = nearestDesignTarget(c.w, c.h);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->id, c.id) << c.w << "x" << c.h;
  }
  EXPECT_EQ(nearestDesignTarget(std::nan(""), 100), nullptr);
}

TEST(DesignTargets, DimensionsDropTheFraction) {
  EXPECT_EQ(designTargetById("ipad_pro_12_9")->dimensions(), QString::fromUtf8("1366×1024"));
  EXPECT_EQ(designTargetById("phone_portrait_small")->dimensions(), QString::fromUtf8("375×667"));
  const DesignTarget odd{"x", "X", DesignTargetClass::pc, DesignOrientation::landscape, 100.9, 50.2, 0, 0};
  EXPECT_EQ(odd.dimensions(), QString::fromUtf8("100×50"));
}

TEST(DesignTargets, EqualByIdAndSizeOnly) {
  const DesignTarget a{"t", "One", DesignTargetClass::tablet, DesignOrientation::landscape, 10, 20, 1, 2};
  const DesignTarget b{"t", "Two", DesignTargetClass::phone, DesignOrientation::portrait, 10.0, 20.0, 9, 9};
  const DesignTarget other{"t", "One", DesignTargetClass::tablet, DesignOrientation::landscape, 10, 21, 1, 2};
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  EXPECT_FALSE(a == other);
  QSet<DesignTarget> set{a, b, other};
  EXPECT_EQ(set.size(), 2);
}

TEST(DesignTargets, CatalogueOrderGroupsTabletsPhonesPcs) {
  QStringList ids;
  QList<DesignTargetClass> classOrder;
  for (const DesignTarget& t : designTargets()) {
    ids.push_back(t.id);
    if (!classOrder.contains(t.targetClass)) classOrder.push_back(t.targetClass);
  }
  EXPECT_EQ(ids.size(), 13);
  EXPECT_EQ(ids.indexOf("tablet_portrait"), 9);
  EXPECT_EQ(classOrder,
            (QList<DesignTargetClass>{DesignTargetClass::tablet, DesignTargetClass::phone, DesignTargetClass::pc}));
  for (const DesignTarget& t : designTargets()) {
    const double margin = t.targetClass == DesignTargetClass::phone ? 16
                          : t.targetClass == DesignTargetClass::pc  ? 32
                                                                    : 24;
    const double touch = t.targetClass == DesignTargetClass::phone ? 48 : 44;
    EXPECT_EQ(t.safeMarginPx, margin) << t.id.toStdString();
    EXPECT_EQ(t.minTouchPx, touch) << t.id.toStdString();
  }
  EXPECT_EQ(designTargetById("ipad_9_7")->label, "iPad 9.7\"");
}

TEST(DesignTargets, EnumTextForms) {
  EXPECT_EQ(designTargetClassName(DesignTargetClass::pc), "pc");
  EXPECT_EQ(designTargetClassText(DesignTargetClass::tablet), "DesignTargetClass.tablet");
  EXPECT_EQ(designOrientationName(DesignOrientation::portrait), "portrait");
  EXPECT_EQ(designOrientationText(DesignOrientation::portrait), "DesignOrientation.portrait");
}

TEST(DesignPalettes, JsonKeepsKeyOrderAndIntegerColours) {
  EXPECT_EQ(compact(designPaletteJson(kDesignColorScale)),
            R"({"primary":4280391411,"secondary":4288585374,"background":4294967295,"surface":4294309365,)"
            R"("error":4294198070,"onPrimary":4294967295,"onSecondary":4294967295,"onBackground":4280361249,)"
            R"("onSurface":4280361249,"onError":4294967295})");
  const Json theme = designPaletteJson(kDesignRuntimeTheme);
  EXPECT_EQ(theme.begin().key(), "mode");
  EXPECT_EQ(theme["mode"], "dark");
  EXPECT_EQ(theme["note"],
            "Live canvas palette. Author fg/bg for this theme — do not copy light colorScale background/onBackground "
            "or labels will be dark-on-dark.");
  EXPECT_EQ(theme["surface"], 3724541952u);
  EXPECT_EQ(theme["onError"], 4294967295u);
  EXPECT_EQ(theme.size(), 12u);
}

}  // namespace
}  // namespace design_targets_test
}  // namespace brelo::kx7
