// The scene pages' geometry: size classes, the canvas fit (a screen of 0
// draws as 16:9) and what each pane tile shows.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "feature/devices/remotes/remote_scene_layout.h"

namespace brelo {
namespace remote_scene_layout_test {

namespace {

TEST(RemoteSceneLayoutInfo, SizeClassesOfTheBody) {
  struct Row {
    double w, h;
    bool compact, wide;
    double pad, gap;
    std::optional<double> canvasMax;
  };
  for (const Row& r : {Row{560, 400, false, true, 12, 10, 220.0}, Row{559, 400, true, false, 6, 4, std::nullopt},
                       Row{800, 800, false, false, 12, 10, std::nullopt}, Row{700, 900, true, false, 8, 6, std::nullopt},
                       Row{1600, 900, false, true, 12, 10, 220.0}, Row{1000, 300, false, true, 12, 10, 165.0},
                       Row{1000, 200, false, true, 12, 10, 120.0}, Row{900, -1, false, false, 12, 10, std::nullopt},
                       Row{500, -1, true, false, 8, 6, std::nullopt}}) {
    const RemoteSceneLayoutInfo info = RemoteSceneLayoutInfo::fromConstraints(r.w, r.h);
    EXPECT_EQ(info.compact, r.compact) << r.w << "x" << r.h;
    EXPECT_EQ(info.wide, r.wide) << r.w << "x" << r.h;
    EXPECT_EQ(info.pad, r.pad) << r.w << "x" << r.h;
    EXPECT_EQ(info.gap, r.gap) << r.w << "x" << r.h;
    EXPECT_EQ(info.canvasMaxHeight(), r.canvasMax) << r.w << "x" << r.h;
  }
}

TEST(RemotePaneCanvas, FitsTheLargestBoxOfTheRatio) {
  const double r = 16.0 / 9.0;
  auto g = RemotePaneCanvasGeometry::fit(300, 1000, r, std::nullopt, false);
  EXPECT_DOUBLE_EQ(g.size.width(), 300);
  EXPECT_DOUBLE_EQ(g.size.height(), 168.75);
  g = RemotePaneCanvasGeometry::fit(1000, 300, r, std::nullopt, false);
  EXPECT_NEAR(g.size.width(), 533.333, 1e-3);
  EXPECT_DOUBLE_EQ(g.size.height(), 300);
  g = RemotePaneCanvasGeometry::fit(640, -1, r, std::nullopt, false);
  EXPECT_DOUBLE_EQ(g.size.height(), 360);
  g = RemotePaneCanvasGeometry::fit(1000, 800, r, 140.0, true);
  EXPECT_DOUBLE_EQ(g.size.height(), 140);
  EXPECT_NEAR(g.size.width(), 248.889, 1e-3);
  EXPECT_TRUE(g.small);
  // A 270-wide canvas is small whatever compact says.
  g = RemotePaneCanvasGeometry::fit(270, 1000, r, std::nullopt, false);
  EXPECT_EQ(g.inset, 1);
  EXPECT_EQ(g.radius, 6);
  g = RemotePaneCanvasGeometry::fit(800, 1000, r, std::nullopt, true);
  EXPECT_EQ(g.inset, 1.5);
  EXPECT_EQ(g.radius, 8);
}

TEST(RemotePaneCanvas, ARatioThatIsNotAPositiveNumberDrawsAsSixteenByNine) {
  for (double bad : {0.0, -1.5, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    const auto g = RemotePaneCanvasGeometry::fit(320, 1000, bad, std::nullopt, false);
    EXPECT_DOUBLE_EQ(g.size.width(), 320) << bad;
    EXPECT_DOUBLE_EQ(g.size.height(), 180) << bad;
    EXPECT_TRUE(std::isfinite(g.paneRect(RemotePaneItem{0, 0, 0, 1, 1}).height())) << bad;
  }
}

TEST(RemotePaneCanvas, PanesAreInsetAndUnclampedAndTheSelectionDimsTheOthers) {
  const auto g = RemotePaneCanvasGeometry::fit(640, 360, 16.0 / 9.0, std::nullopt, false);
  EXPECT_EQ(g.paneRect(RemotePaneItem{1, 0.5, 0, 0.5, 0.5}), QRectF(323, 3, 314, 174));
  EXPECT_EQ(g.paneRect(RemotePaneItem{2, 0.9, 0, 0.5, 1}).right(), 0.9 * 640 + 320 - 3);
  QList<RemotePaneItem> panes{{1}, {2}, {3}};
  EXPECT_FALSE(remoteSelectedPane(panes));
  panes[2].selected = true;
  panes[1].selected = true;
  EXPECT_EQ(remoteSelectedPane(panes), 2);
}

TEST(RemotePaneTile, TextsBySizeClass) {
  RemotePaneItem p{2};
  p.detail = QStringLiteral("10.0.0.5");
  auto t = remotePaneTileText(p, QSizeF(40, 30));
  EXPECT_TRUE(t.tiny);
  EXPECT_EQ(t.main, QStringLiteral("2"));
  EXPECT_EQ(t.mainSize, 10);
  EXPECT_EQ(t.maxLines, 2);
  EXPECT_EQ(t.pendingDot, 6);
  t = remotePaneTileText(p, QSizeF(200, 120));
  EXPECT_FALSE(t.small);
  EXPECT_EQ(t.main, QStringLiteral("Empty"));
  EXPECT_EQ(t.detail, QStringLiteral("10.0.0.5"));
  p.label = QStringLiteral("   ");
  EXPECT_EQ(remotePaneTileText(p, QSizeF(200, 120)).main, QStringLiteral("Empty"));
  p.label = QStringLiteral("Camera 1");
  p.selected = true;
  t = remotePaneTileText(p, QSizeF(70, 50));
  EXPECT_TRUE(t.small);
  EXPECT_FALSE(t.tiny);
  EXPECT_EQ(t.main, QStringLiteral("Camera 1"));
  EXPECT_FALSE(t.detail);  // never on small tiles
  EXPECT_TRUE(t.checkMark);
  EXPECT_EQ(t.checkSize, 12);
  EXPECT_FALSE(remotePaneTileText(p, QSizeF(40, 30)).checkMark);  // a selected tiny tile has none
}

}  // namespace
}  // namespace remote_scene_layout_test
}  // namespace brelo
