#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "common/json.h"
#include "feature/devices/kx7/design/design_targets.h"
#include "feature/devices/kx7/editor/canvas_device_guides.h"
#include "feature/devices/kx7/editor/ui/canvas_guides_painter.h"

namespace brelo::kx7 {
namespace canvas_guides_test {

namespace {

TEST(CanvasGuidesTest, ReadKeepsKnownTargetsAndWritesThemSorted) {
  const Json meta = Json::parse(R"({"canvasGuides":{"deviceIds":["pc_1080","nope",5,"ipad_mini","pc_1080"]}})");
  const auto s = CanvasGuidesSettings::fromMetadata(&meta);
  EXPECT_TRUE(s.showRuler());
  EXPECT_EQ(s.enabledDeviceIds(), QSet<QString>({"pc_1080", "ipad_mini"}));
  const auto devices = s.enabledDevices();
  ASSERT_EQ(devices.size(), 2);
  EXPECT_EQ(devices[0].id, "ipad_mini");  // catalogue order
  EXPECT_EQ(devices[1].badgeText(), QString("PC 1080p  1920") + QChar(0x00D7) + "1080");
  EXPECT_EQ(s.toMetadataJson().dump(), R"({"showRuler":true,"deviceIds":["ipad_mini","pc_1080"]})");

  // Without the entry: rulers on, no frames; saved unchanged it writes both keys.
  Json none = Json::object();
  const auto d = CanvasGuidesSettings::fromMetadata(&none);
  EXPECT_EQ(d, CanvasGuidesSettings());
  d.writeToMetadata(none);
  EXPECT_EQ(none.dump(), R"({"canvasGuides":{"showRuler":true,"deviceIds":[]}})");
  EXPECT_FALSE(CanvasGuidesSettings(false, {}).hasVisibleGuides());
}

TEST(CanvasGuidesTest, RulerSpacingFollowsTheZoom) {
  struct Case {
    double scale, spacing;
  } cases[] = {{0.3, 500}, {0.4, 250}, {0.5, 250}, {0.75, 100}, {1, 100}};
  for (const auto& c : cases) EXPECT_EQ(rulerMajorSpacing(c.scale), c.spacing) << c.scale;
  EXPECT_TRUE(isMajorRulerTick(750, 250));
  EXPECT_FALSE(isMajorRulerTick(850, 250));
  EXPECT_TRUE(isMajorRulerTick(0, 500));
}

TEST(CanvasGuidesTest, DesignTargetsAreExactAndNearestBreaksTiesByOrder) {
  ASSERT_EQ(designTargets().size(), 13);
  EXPECT_TRUE(designTargetById("pc_1080"));
  EXPECT_FALSE(designTargetById("PC_1080"));
  EXPECT_FALSE(designTargetById(" pc_1080"));
  EXPECT_EQ(nearestDesignTarget(1366, 768)->id, "pc_720");
  EXPECT_EQ(nearestDesignTarget(724, 679)->id, "ipad_9_7");
  EXPECT_EQ(nearestDesignTarget(0, 0)->id, "phone_portrait_small");
  EXPECT_EQ(designTargetById("ipad_pro_12_9")->dimensions(), QString("1366") + QChar(0x00D7) + "1024");
}

TEST(CanvasGuidesTest, PainterDrawsBandsOnlyUpTo3200AndNothingWithoutGuides) {
  QImage image(3400, 200, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    CanvasGuidesPainter::paint(p, CanvasGuidesSettings(true, {"phone_landscape"}), QSizeF(5000, 200), 1.0);
  }
  EXPECT_NE(image.pixelColor(3100, 5), QColor(Qt::white));  // inside the top band
  EXPECT_EQ(image.pixelColor(3300, 5), QColor(Qt::white));  // past 3200: no band
  QImage blank(100, 100, QImage::Format_ARGB32_Premultiplied);
  blank.fill(Qt::white);
  {
    QPainter p(&blank);
    CanvasGuidesPainter::paint(p, CanvasGuidesSettings(false, {}), QSizeF(100, 100), 1.0);
  }
  EXPECT_EQ(blank.pixelColor(5, 5), QColor(Qt::white));
}

}  // namespace
}  // namespace canvas_guides_test
}  // namespace brelo::kx7
