#include <memory>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "common/app_paths.h"
#include "feature/devices/kx7/components/ui/layout_image_item.h"
#include "feature/devices/kx7/components/ui/runtime_control_builder.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace layout_image_item_test {

namespace {

using Shown = LayoutImageContent::Shown;

// A picture whose left half is red and right half blue.
QByteArray halvesPng(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QPainter p(&image);
  p.fillRect(QRect(width / 2, 0, width - width / 2, height), Qt::blue);
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class LayoutImageItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = QDir(dirs.root()).filePath("assets");
    ASSERT_TRUE(QDir().mkpath(root));
    QFile f(root + "/halves.png");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(halvesPng(200, 100));
    f.close();
    Assets::setRoot(root);
  }
  void TearDown() override { Assets::setRoot(test::checkoutAssets()); }

  std::shared_ptr<ImageComponent> asset(double x, double y, double w, double h) {
    auto c = std::make_shared<ImageComponent>(QStringLiteral("img") + QString::number(++n), x, y, w, h,
                                              QStringLiteral("halves.png"), false);
    c->imageSource = ImageSource::asset;
    return c;
  }
  static ControlEnvironmentPtr env(bool edit) {
    auto e = std::make_shared<ControlEnvironment>();
    e->isEditMode = edit;
    return e;
  }
  // The scene painted at 1:1 on a white page.
  static QImage renderScene(QGraphicsScene& scene, QSize size) {
    QImage out(size, QImage::Format_ARGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    scene.render(&p, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), QSizeF(size)));
    p.end();
    return out;
  }
  // The item alone on a scene at the origin.
  QImage renderItem(const std::shared_ptr<ImageComponent>& c, bool edit) {
    QGraphicsScene scene;
    auto* item = new LayoutImageItem(env(edit), c);
    scene.addItem(item);
    return renderScene(scene, QSize(int(c->width), int(c->height)));
  }

  test::TempAppDirs dirs;
  QString root;
  int n = 0;
};

bool closeTo(QColor a, QColor b, int tolerance = 3) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST_F(LayoutImageItemTest, BuilderMakesTheImageControl) {
  auto c = asset(0, 0, 40, 20);
  std::unique_ptr<RuntimeControlItem> built(RuntimeControlBuilder::build(env(false), c, {c}));
  auto* image = dynamic_cast<LayoutImageItem*>(built.get());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), QSizeF(40, 20));
  EXPECT_EQ(image->content().shown(), Shown::picture);
}

TEST_F(LayoutImageItemTest, CropFitAndEffectsReachThePixels) {
  // Fill over the whole picture: red left, blue right.
  auto plain = asset(0, 0, 100, 50);
  plain->fit = ImageFit::fill;
  QImage img = renderItem(plain, false);
  EXPECT_TRUE(closeTo(img.pixelColor(10, 25), Qt::red));
  EXPECT_TRUE(closeTo(img.pixelColor(90, 25), Qt::blue));

  // The right half stretched over the whole box.
  auto right = asset(0, 0, 100, 50);
  right->fit = ImageFit::fill;
  right->crop = ImageCrop(0.5, 0, 0.5, 1);
  img = renderItem(right, false);
  EXPECT_TRUE(closeTo(img.pixelColor(2, 25), Qt::blue)) << img.pixelColor(2, 25).name().toStdString();
  EXPECT_TRUE(closeTo(img.pixelColor(97, 25), Qt::blue));

  // Contain a tall window: the picture outside it stays out of the letterbox.
  auto window = asset(0, 0, 100, 50);
  window->fit = ImageFit::contain;
  window->crop = ImageCrop(0, 0, 0.25, 1);
  img = renderItem(window, false);
  EXPECT_TRUE(closeTo(img.pixelColor(50, 25), Qt::red));
  EXPECT_TRUE(closeTo(img.pixelColor(5, 25), Qt::white));
  EXPECT_TRUE(closeTo(img.pixelColor(95, 25), Qt::white));

  // Grayscale by the Rec. 709 weights.
  auto gray = asset(0, 0, 100, 50);
  gray->fit = ImageFit::fill;
  gray->grayscale = true;
  img = renderItem(gray, false);
  EXPECT_TRUE(closeTo(img.pixelColor(10, 25), QColor(54, 54, 54))) << img.pixelColor(10, 25).name().toStdString();
  EXPECT_TRUE(closeTo(img.pixelColor(90, 25), QColor(18, 18, 18)));

  // Half opacity over white, and rounded corners that leave the page showing.
  auto faded = asset(0, 0, 100, 50);
  faded->fit = ImageFit::fill;
  faded->opacity = 0.5;
  faded->borderRadius = 20;
  img = renderItem(faded, false);
  EXPECT_TRUE(closeTo(img.pixelColor(10, 25), QColor(255, 128, 128), 4)) << img.pixelColor(10, 25).name().toStdString();
  EXPECT_TRUE(closeTo(img.pixelColor(0, 0), Qt::white));

  // Scale 2 about the left edge: only the picture's red left half is left
  // in the box.
  auto zoomed = asset(0, 0, 100, 50);
  zoomed->fit = ImageFit::fill;
  zoomed->scale = 2;
  zoomed->focalX = 0;
  img = renderItem(zoomed, false);
  EXPECT_TRUE(closeTo(img.pixelColor(80, 25), Qt::red));
  EXPECT_TRUE(closeTo(img.pixelColor(99, 25), Qt::red));
}

TEST_F(LayoutImageItemTest, EmptyPathTintStillColoursTheBoxAtRunTime) {
  auto c = std::make_shared<ImageComponent>(QStringLiteral("t"), 0, 0, 60, 30, QString(), false);
  QImage img = renderItem(c, false);
  EXPECT_TRUE(closeTo(img.pixelColor(30, 15), Qt::white));  // nothing at all
  c->tintColor = 0xFF00FF00u;
  c->tintStrength = 1.0;
  img = renderItem(c, false);
  EXPECT_TRUE(closeTo(img.pixelColor(1, 1), Qt::green));
  EXPECT_TRUE(closeTo(img.pixelColor(58, 28), Qt::green));

  // In edit mode: the grey placeholder with its message.
  auto edit = std::make_shared<ImageComponent>(QStringLiteral("e"), 0, 0, 60, 30, QString(), false);
  LayoutImageItem item(env(true), edit);
  EXPECT_EQ(item.content().message(), QString::fromUtf8(image_text::kNoImageUrl));
  img = renderItem(edit, true);
  EXPECT_TRUE(closeTo(img.pixelColor(1, 1), QColor(0xE0, 0xE0, 0xE0)));
}

TEST_F(LayoutImageItemTest, LockBadgeOnlyInEditMode) {
  auto c = asset(0, 0, 100, 50);
  c->fit = ImageFit::fill;
  c->locked = true;
  EXPECT_TRUE(LayoutImageItem(env(true), c).showsLockBadge());
  EXPECT_FALSE(LayoutImageItem(env(false), c).showsLockBadge());
  // The badge's dark circle sits 4 px from the right and bottom edges.
  const QImage edit = renderItem(c, true);
  const QColor badge = edit.pixelColor(100 - 4 - 11, 50 - 4 - 2);
  EXPECT_LT(badge.blue(), 150) << badge.name().toStdString();
  EXPECT_TRUE(closeTo(renderItem(c, false).pixelColor(100 - 4 - 11, 50 - 4 - 2), Qt::blue));
}

TEST_F(LayoutImageItemTest, PageRenderForReview) {
  QGraphicsScene scene;
  scene.setItemIndexMethod(QGraphicsScene::NoIndex);
  auto place = [&](std::shared_ptr<ImageComponent> c, bool edit) {
    auto* item = new LayoutImageItem(env(edit), c);
    item->setPos(c->x, c->y);
    scene.addItem(item);
    return item;
  };
  auto a = asset(10, 10, 160, 80);
  a->fit = ImageFit::cover;
  a->borderRadius = 12;
  place(a, true);
  auto b = asset(180, 10, 160, 80);
  b->fit = ImageFit::fill;
  b->crop = ImageCrop(0.5, 0, 0.5, 1);
  b->tintColor = 0xFFFFFF00u;
  b->tintStrength = 0.4;
  b->locked = true;
  place(b, true);
  auto g = asset(350, 10, 160, 80);
  g->fit = ImageFit::contain;
  g->grayscale = true;
  g->opacity = 0.6;
  place(g, true);
  auto empty = std::make_shared<ImageComponent>(QStringLiteral("p1"), 10, 100, 160, 80, QString(), false);
  place(empty, true);
  auto notUrl = std::make_shared<ImageComponent>(QStringLiteral("p2"), 180, 100, 160, 80,
                                                 QStringLiteral("example.org/pic.png"), false);
  place(notUrl, true);
  auto missing = asset(350, 100, 80, 60);
  missing->imagePath = QStringLiteral("../../etc/passwd");
  missing->locked = true;
  auto* refused = place(missing, true);
  EXPECT_EQ(refused->content().message(), QString::fromUtf8(image_text::kMissingAsset));

  QImage page = renderScene(scene, QSize(520, 190));
  // The refused asset shows the grey placeholder, not a picture.
  EXPECT_TRUE(closeTo(page.pixelColor(352, 102), QColor(0xE0, 0xE0, 0xE0)));

  // Zoomed in, the layers are drawn at the finer scale, not blown up.
  QImage zoomed(QSize(520 * 3, 190 * 3), QImage::Format_ARGB32);
  zoomed.fill(Qt::white);
  QPainter p(&zoomed);
  scene.render(&p, QRectF(0, 0, 520 * 3, 190 * 3), QRectF(0, 0, 520, 190));
  p.end();
  // Just inside the rounded corner at 3x: the curve is smooth, the very
  // corner shows the page.
  EXPECT_TRUE(closeTo(zoomed.pixelColor(31, 31), Qt::white));
  EXPECT_TRUE(closeTo(zoomed.pixelColor(31 + 36, 31 + 36), Qt::red));
}

}  // namespace
}  // namespace layout_image_item_test
}  // namespace brelo::kx7
