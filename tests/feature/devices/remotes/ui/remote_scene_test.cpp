// The scene frame's arrangement by size class and the pane canvas's fit and
// taps, offscreen.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include "widgets/remote_scene/remote_pane_canvas.h"
#include "widgets/remote_scene/remote_scene_scaffold.h"
#include "support/theme_applied.h"
#include "widgets/theme.h"

namespace brelo {
namespace remote_scene_test {

namespace {

QList<RemotePaneItem> quad() {
  return {RemotePaneItem{1, 0, 0, 0.5, 0.5, QStringLiteral("Camera 1")}, RemotePaneItem{2, 0.5, 0, 0.5, 0.5},
          RemotePaneItem{3, 0, 0.5, 0.5, 0.5}, RemotePaneItem{4, 0.5, 0.5, 0.5, 0.5}};
}

TEST(RemotePaneCanvasWidget, FitsCentredAndReportsTheTappedPane) {
  QList<int> taps;
  RemotePaneCanvas::Config c;
  c.panes = quad();
  c.aspectRatio = 0;  // a decoder that reported a screen of 0
  c.onTapPane = [&taps](int i) { taps << i; };
  RemotePaneCanvas canvas(c);
  canvas.resize(640, 600);
  canvas.show();
  QApplication::processEvents();
  EXPECT_EQ(canvas.canvasRect(), QRectF(0, 120, 640, 360));
  QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(480, 400));
  QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(100, 50));  // outside the canvas
  EXPECT_EQ(taps, QList<int>{4});
  EXPECT_EQ(canvas.heightForWidth(320), 180);
}

// The highest contrast against `fill` of any pixel in `box`: what its text reads at.
double inkContrast(const QImage& image, const QRect& box, const QColor& fill) {
  double best = 1;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      best = std::max(best, theme::contrastRatio(image.pixelColor(x, y), fill));
  return best;
}

// A tile's name reads on its fill: dark on the light accent of the selected
// tile, white on the dimmed fill of the others.
TEST(RemotePaneCanvasWidget, ATilesNameReadsOnItsFill) {
  RemotePaneCanvas::Config c;
  c.accent = theme::kPrimary;
  c.panes = {RemotePaneItem{1, 0, 0, 0.5, 1, QStringLiteral("Stage camera")},
             RemotePaneItem{2, 0.5, 0, 0.5, 1, QStringLiteral("Lectern PC")}};
  c.panes[0].selected = true;
  RemotePaneCanvas canvas(c);
  canvas.resize(400, 225);
  canvas.show();
  QApplication::processEvents();
  QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(theme::kSurface);
  canvas.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  const QRect box = canvas.canvasRect().toRect();
  for (const QRect& tile : {QRect(box.left(), box.top(), box.width() / 2, box.height()),
                            QRect(box.center().x(), box.top(), box.width() / 2, box.height())}) {
    // The fill beside the name, and the name's band across the middle.
    const QColor fill = image.pixelColor(tile.left() + 12, tile.center().y());
    const QRect name(tile.left() + 20, tile.center().y() - 8, tile.width() - 40, 16);
    SCOPED_TRACE(fill.name().toStdString());
    EXPECT_GE(inkContrast(image, name, fill), theme::kMinTextContrast);
  }
}

// A tile's second line (the source's address) reads on the tile's fill, on
// the chosen tile and on a faded one alike.
TEST(RemotePaneCanvasWidget, ATilesSecondLineReadsOnItsFill) {
  const test::ThemeApplied themed;
  RemotePaneCanvas::Config c;
  c.panes = {RemotePaneItem{0, 0, 0, 0.5, 1, QStringLiteral("Stage camera"), QStringLiteral("10.0.0.40/live/main")},
             RemotePaneItem{1, 0.5, 0, 0.5, 1, QStringLiteral("Lectern PC"), QStringLiteral("10.0.0.21/pc"), true}};
  c.aspectRatio = 16.0 / 9.0;
  c.accent = QColor(0x15, 0x65, 0xC0);
  RemotePaneCanvas canvas(c);
  canvas.resize(480, 270);
  canvas.show();
  QApplication::processEvents();
  // On the page's black, as the page shows it.
  QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  canvas.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  const RemotePaneCanvasGeometry g = canvas.geometryNow();
  for (const RemotePaneItem& pane : c.panes) {
    SCOPED_TRACE(pane.label.toStdString());
    const QRectF r = g.paneRect(pane).translated(canvas.canvasRect().topLeft());
    const QColor fill = image.pixelColor(QPointF(r.left() + r.width() / 2, r.top() + 8).toPoint());
    // The second line lies under the tile's centre.
    const int top = int(r.center().y()) + 2, bottom = top + 16;
    int brightest = 0;
    QColor text = fill;
    for (int y = top; y <= bottom; ++y)
      for (int x = int(r.left()) + 8; x < int(r.right()) - 8; ++x)
        if (qGray(image.pixel(x, y)) > brightest) brightest = qGray(image.pixel(x, y)), text = image.pixelColor(x, y);
    EXPECT_GE(theme::contrastRatio(text, fill), theme::kMinTextContrast) << text.name().toStdString() << " on "
                                                                         << fill.name().toStdString();
  }
}

TEST(RemoteSceneScaffoldWidget, ArrangesByTheBodysSizeClass) {
  int builds = 0;
  RemoteSceneLayoutInfo seen;
  RemoteSceneScaffold frame(QStringLiteral("Bar decoder"), true, {}, [&](QWidget* parent, const RemoteSceneLayoutInfo& info) {
    ++builds;
    seen = info;
    RemoteSceneSlots s;
    s.canvas = new QLabel(QStringLiteral("canvas"), parent);
    s.sources = new QLabel(QStringLiteral("sources"));
    return s;
  });
  frame.resize(560, 400);
  frame.show();
  QApplication::processEvents();
  EXPECT_TRUE(frame.twoColumns());
  EXPECT_EQ(seen.canvasMaxHeight(), 220.0);
  const int afterWide = builds;
  frame.resize(580, 410);  // the same class: nothing rebuilt
  QApplication::processEvents();
  EXPECT_EQ(builds, afterWide);
  frame.resize(559, 400);
  QApplication::processEvents();
  EXPECT_FALSE(frame.twoColumns());
  EXPECT_TRUE(seen.compact);
  EXPECT_EQ(seen.pad, 6);
  ASSERT_NE(frame.titleLabel(), nullptr);
  EXPECT_EQ(frame.titleLabel()->text(), QStringLiteral("Bar decoder"));
}

// The title takes the width its row leaves free, in the page's own bar and
// in the embedded title row: shown whole where it fits, cut at the row's end
// where it does not.
TEST(RemoteSceneScaffoldWidget, TitleTakesTheFreeWidth) {
  const QString title = QStringLiteral("Conference room decoder behind the stage, north wall, rack 2");
  struct Row {
    bool embedded;
    int width;
    bool whole;
  };
  for (const Row row : {Row{false, 1400, true}, Row{true, 1400, true}, Row{false, 420, false}, Row{true, 420, false}}) {
    SCOPED_TRACE(testing::Message() << "embedded " << row.embedded << ", width " << row.width);
    RemoteSceneScaffold frame(title, row.embedded, {}, [](QWidget*, const RemoteSceneLayoutInfo&) { return RemoteSceneSlots{}; });
    frame.resize(row.width, 600);
    frame.show();
    QApplication::processEvents();
    ASSERT_NE(frame.titleLabel(), nullptr);
    const QString shown = frame.titleLabel()->text();
    if (row.whole) {
      EXPECT_EQ(shown, title);
    } else {
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
      EXPECT_LE(frame.titleLabel()->fontMetrics().horizontalAdvance(shown), frame.titleLabel()->width());
    }
  }
}

// A page rebuilds the frame after each change; the new canvas fades a
// tile's fill and border from what the old canvas showed to the new look,
// and leaves the tiles that did not change as they are.
TEST(RemoteSceneScaffoldWidget, AChangedTileAnimatesItsFillAndBorderToTheNewLook) {
  std::optional<int> selected;
  QPointer<RemotePaneCanvas> canvas;
  RemoteSceneScaffold frame(QStringLiteral("Bar decoder"), false, {}, [&](QWidget* parent, const RemoteSceneLayoutInfo&) {
    RemotePaneCanvas::Config c;
    c.panes = quad();
    for (RemotePaneItem& p : c.panes) p.selected = selected == p.index;
    c.accent = QColor(0x20, 0x60, 0xC0);
    RemoteSceneSlots s;
    canvas = new RemotePaneCanvas(c, parent);
    s.canvas = canvas;
    return s;
  });
  frame.resize(800, 600);
  frame.show();
  QApplication::processEvents();
  ASSERT_TRUE(canvas);
  EXPECT_FALSE(canvas->animating()) << "the first canvas has nothing to fade from";
  const RemotePaneItem second = canvas->config().panes[1];
  const RemotePaneCanvas::TileLook before = canvas->shownLook(second);

  selected = 2;
  frame.refresh();
  ASSERT_TRUE(canvas);
  const RemotePaneItem chosen = canvas->config().panes[1];
  const RemotePaneCanvas::TileLook target = canvas->targetLook(chosen);
  EXPECT_EQ(target.fill, QColor(0x20, 0x60, 0xC0));
  EXPECT_EQ(target.border, QColor(Qt::white));
  EXPECT_EQ(target.borderWidth, 2);
  ASSERT_TRUE(canvas->animating());
  EXPECT_EQ(canvas->lookAnimation()->duration(), RemotePaneCanvas::kLookChangeMs);
  EXPECT_LE(RemotePaneCanvas::kLookChangeMs, 300) << "a brief change";
  EXPECT_TRUE(canvas->shownLook(chosen) == before) << "it starts from what was shown";
  // A tile that did not change is drawn with its look at once.
  const RemotePaneItem third = canvas->config().panes[2];
  EXPECT_TRUE(canvas->shownLook(third) == canvas->targetLook(third));

  QSignalSpy finished(canvas->lookAnimation(), &QAbstractAnimation::finished);
  ASSERT_TRUE(finished.wait(2000));
  EXPECT_FALSE(canvas->animating());
  EXPECT_TRUE(canvas->shownLook(chosen) == target);

  // A rebuild that changes no tile starts nothing.
  frame.refresh();
  ASSERT_TRUE(canvas);
  EXPECT_FALSE(canvas->animating());
}

}  // namespace
}  // namespace remote_scene_test
}  // namespace brelo
