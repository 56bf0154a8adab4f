#include <cmath>
#include <vector>

#include <QDir>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "feature/devices/kx7/components/image_control.h"

namespace brelo::kx7 {
namespace image_helpers_test {

namespace {

std::shared_ptr<ImageComponent> imageWith(const QString& path, ImageSource source) {
  auto c = std::make_shared<ImageComponent>(QStringLiteral("img"), 0, 0, 200, 100, path, false);
  c->imageSource = source;
  return c;
}

TEST(ImageAspectHelpers, CoupledDimensions) {
  struct Case {
    double aspect, curH, curW;
    std::optional<double> width, height;
    ImageAspectResizeResult want;
  };
  const std::vector<Case> cases = {
      {2, 70, 90, 100.0, std::nullopt, {100, 50, 0, 0}},
      {2, 70, 90, 10.0, std::nullopt, {20, 20, 0, 0}},    // both at the floor
      {2, 70, 90, 30.0, std::nullopt, {30, 20, 0, 0}},    // height floored alone
      {2, 70, 90, std::nullopt, 40.0, {80, 40, 0, 0}},
      {0.5, 70, 90, std::nullopt, 30.0, {20, 30, 0, 0}},  // width floored
      {0, 70, 90, 300.0, std::nullopt, {300, 70, 0, 0}},  // no ratio: the other stays
      {-1, 70, 90, std::nullopt, 5.0, {90, 5, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto got = coupleImageDimensions(c.aspect, c.curH, c.curW, c.width, c.height);
    EXPECT_EQ(got, c.want) << "aspect " << c.aspect << " w " << c.width.value_or(-1) << " h "
                           << c.height.value_or(-1) << " -> " << got.width << "x" << got.height;
  }
}

TEST(ImageAspectHelpers, LockedCornerKeepsTheOppositeCorner) {
  struct Case {
    const char* corner;
    double aspect, proposedH, proposedW;
    ImageAspectResizeResult want;
  };
  // Start box: x 10, y 10, 200 x 100.
  const std::vector<Case> cases = {
      {"topLeft", 2, 999, 100, {100, 50, 110, 60}},
      {"topLeft", 2, 999, 30, {40, 20, 170, 90}},  // height floor, width follows the ratio
      {"topRight", 2, 0, 100, {100, 50, 10, 60}},
      {"bottomLeft", 2, 0, 100, {100, 50, 110, 10}},
      {"bottomRight", 2, 0, 100, {100, 50, 10, 10}},
      {"middle", 2, 0, 100, {100, 50, 10, 10}},  // any other text: like bottomRight
      {"topLeft", 0.25, 0, 10, {20, 80, 190, 30}},  // width floor drives the height
      {"topLeft", 0, 33, 44, {44, 33, 10, 10}},     // no ratio: proposed box at the start
  };
  for (const Case& c : cases) {
    const auto got = applyImageAspectLock(c.corner, c.aspect, c.proposedH, c.proposedW, 100, 200, 10, 10);
    EXPECT_EQ(got, c.want) << c.corner << " aspect " << c.aspect << " w " << c.proposedW << " -> " << got.width
                           << "x" << got.height << " @" << got.x << "," << got.y;
  }
}

TEST(ImageAssetPaths, ResolveOnlyInsideTheRoot) {
  const QString root = QStringLiteral("/opt/brelo/assets");
  struct Case {
    const char* name;
    const char* want;  // nullptr: refused
  };
  const std::vector<Case> cases = {
      {"source/images/logo.png", "/opt/brelo/assets/source/images/logo.png"},
      {"  source/./images//logo.png ", "/opt/brelo/assets/source/images/logo.png"},
      {"/etc/passwd", nullptr},
      {"\\etc\\passwd", nullptr},
      {"C:/Windows/win.ini", nullptr},
      {"../secret.png", nullptr},
      {"source/../../secret.png", nullptr},
      {"source\\..\\..\\secret.png", nullptr},
      {"source/images/..", nullptr},
      {".", nullptr},  // the root itself is no picture
      {"", nullptr},
  };
  for (const Case& c : cases) {
    DebugLog::clearRecent();
    const auto got = resolveAssetImagePath(QString::fromUtf8(c.name), root);
    if (c.want) {
      ASSERT_TRUE(got.has_value()) << c.name;
      EXPECT_EQ(*got, QString::fromUtf8(c.want)) << c.name;
    } else {
      EXPECT_FALSE(got.has_value()) << c.name << " -> " << got.value_or(QString()).toStdString();
      if (*c.name) {
        DebugLog::flush();
        EXPECT_TRUE(DebugLog::contains(QStringLiteral("LayoutImage: refused asset path"))) << c.name;
      }
    }
  }
  // A name that only looks like it climbs stays inside.
  EXPECT_EQ(resolveAssetImagePath(QStringLiteral("source/..logo.png"), root),
            QStringLiteral("/opt/brelo/assets/source/..logo.png"));
}

TEST(ImageContentPlans, MessagesAndSources) {
  struct Case {
    const char* path;
    ImageSource source;
    ImageContentPlan::Kind kind;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"   ", ImageSource::online, ImageContentPlan::Kind::fallback, image_text::kNoImageUrl},
      {"", ImageSource::asset, ImageContentPlan::Kind::fallback, image_text::kNoImageUrl},
      {"www.example.org/a.png", ImageSource::online, ImageContentPlan::Kind::fallback, image_text::kEnterHttpsUrl},
      {"ftp://h/a.png", ImageSource::online, ImageContentPlan::Kind::fallback, image_text::kEnterHttpsUrl},
      {" HTTPS://h/a.png ", ImageSource::online, ImageContentPlan::Kind::online, ""},
      {"Http://h/a.png", ImageSource::online, ImageContentPlan::Kind::online, ""},
      {"source/images/a.png", ImageSource::asset, ImageContentPlan::Kind::asset, ""},
  };
  for (const Case& c : cases) {
    const ImageContentPlan plan = imageContentPlan(*imageWith(QString::fromUtf8(c.path), c.source));
    EXPECT_EQ(plan.kind, c.kind) << c.path;
    EXPECT_EQ(plan.message, QString::fromUtf8(c.message)) << c.path;
    EXPECT_EQ(plan.path, QString::fromUtf8(c.path).trimmed()) << c.path;
  }
  EXPECT_EQ(QString::fromUtf8(image_text::kEnterHttpsUrl), QString::fromUtf8("Enter https://\xE2\x80\xA6 URL"));
}

TEST(ImageFraming, FitModes) {
  // A 400 x 200 picture into a 100 x 100 box.
  struct Case {
    ImageFit fit;
    ImageAlignment alignment;
    QRectF source, destination;
  };
  const QSizeF pic(400, 200), box(100, 100);
  const std::vector<Case> cases = {
      {ImageFit::fill, ImageAlignment::center, {0, 0, 400, 200}, {0, 0, 100, 100}},
      {ImageFit::contain, ImageAlignment::center, {0, 0, 400, 200}, {0, 25, 100, 50}},
      {ImageFit::contain, ImageAlignment::bottomRight, {0, 0, 400, 200}, {0, 50, 100, 50}},
      {ImageFit::cover, ImageAlignment::center, {100, 0, 200, 200}, {0, 0, 100, 100}},
      {ImageFit::cover, ImageAlignment::centerLeft, {0, 0, 200, 200}, {0, 0, 100, 100}},
      {ImageFit::fitWidth, ImageAlignment::center, {0, 0, 400, 200}, {0, 25, 100, 50}},
      {ImageFit::fitHeight, ImageAlignment::center, {100, 0, 200, 200}, {0, 0, 100, 100}},
      {ImageFit::none, ImageAlignment::topLeft, {0, 0, 100, 100}, {0, 0, 100, 100}},
      {ImageFit::none, ImageAlignment::center, {150, 50, 100, 100}, {0, 0, 100, 100}},
      {ImageFit::scaleDown, ImageAlignment::center, {0, 0, 400, 200}, {0, 25, 100, 50}},
  };
  for (const Case& c : cases) {
    const ImageFrame f = frameImage(pic, box, c.fit, c.alignment, std::nullopt);
    EXPECT_EQ(f.source, c.source) << imageFitName(c.fit).toStdString() << " " << imageAlignmentName(c.alignment).toStdString();
    EXPECT_EQ(f.destination, c.destination) << imageFitName(c.fit).toStdString() << " "
                                            << imageAlignmentName(c.alignment).toStdString();
  }
  // A small picture is not enlarged by scaleDown or none.
  const ImageFrame small = frameImage(QSizeF(20, 10), box, ImageFit::scaleDown, ImageAlignment::center, std::nullopt);
  EXPECT_EQ(small.destination, QRectF(40, 45, 20, 10));
  EXPECT_TRUE(frameImage(QSizeF(0, 0), box, ImageFit::cover, ImageAlignment::center, std::nullopt).isEmpty());
}

TEST(ImageFraming, CropWindowIsAllThatIsDrawn) {
  const QSizeF pic(400, 200), box(100, 100);
  // The right half, stretched over the box.
  const ImageFrame right =
      frameImage(pic, box, ImageFit::fill, ImageAlignment::center, ImageCrop(0.5, 0, 0.5, 1));
  EXPECT_EQ(right.source, QRectF(200, 0, 200, 200));
  EXPECT_EQ(right.destination, QRectF(0, 0, 100, 100));
  // A window in the middle of the picture, contained: letterboxed, and the
  // picture around the window stays out.
  const ImageFrame middle =
      frameImage(pic, box, ImageFit::contain, ImageAlignment::center, ImageCrop(0.25, 0.25, 0.5, 0.25));
  EXPECT_EQ(middle.source, QRectF(100, 50, 200, 50));
  EXPECT_EQ(middle.destination, QRectF(0, 37.5, 100, 25));
  // The whole picture as crop is no crop.
  EXPECT_EQ(frameImage(pic, box, ImageFit::cover, ImageAlignment::center, ImageCrop(0, 0, 1, 1)).source,
            frameImage(pic, box, ImageFit::cover, ImageAlignment::center, std::nullopt).source);
  auto c = imageWith(QStringLiteral("a.png"), ImageSource::asset);
  c->crop = ImageCrop(0, 0, 1, 1);
  EXPECT_FALSE(c->activeCrop().has_value());
}

TEST(ImageEffectValues, ClampsAndFocalPoint) {
  struct Case {
    double scale, focalX, focalY;
    std::optional<double> wantScale;
    QPointF wantOrigin;
  };
  const std::vector<Case> cases = {
      {1.0, 0.5, 0.5, std::nullopt, {0, 0}},  // no transform at all
      {0.0, 0.5, 0.5, 0.1, {100, 50}},
      {10.0, 0.0, 1.0, 5.0, {0, 100}},
      {2.0, -3.0, 7.0, 2.0, {0, 100}},  // focal clamped into the box
      {2.0, 0.25, 0.75, 2.0, {50, 75}},
  };
  for (const Case& c : cases) {
    auto comp = imageWith(QString(), ImageSource::online);
    comp->scale = c.scale;
    comp->focalX = c.focalX;
    comp->focalY = c.focalY;
    const ImageEffects e = imageEffectsOf(*comp, QSizeF(200, 100));
    EXPECT_EQ(e.scale, c.wantScale) << c.scale;
    if (c.wantScale) {
      EXPECT_EQ(e.scaleOrigin, c.wantOrigin) << c.scale << " " << c.focalX << " " << c.focalY;
    }
  }
  auto comp = imageWith(QString(), ImageSource::online);
  comp->tintColor = 0xFF00FF00u;
  comp->tintStrength = 0;
  EXPECT_FALSE(imageEffectsOf(*comp, QSizeF(1, 1)).tintColor);  // no strength, no layer
  comp->tintStrength = 3;
  comp->opacity = -1;
  comp->borderRadius = -4;
  const ImageEffects e = imageEffectsOf(*comp, QSizeF(1, 1));
  EXPECT_EQ(e.tintStrength, 1.0);
  EXPECT_EQ(e.opacity, 0.0);
  EXPECT_EQ(e.borderRadius, 0.0);
  EXPECT_EQ(imageLuma(255, 0, 0), 54);
  EXPECT_EQ(imageLuma(0, 255, 0), 182);
  EXPECT_EQ(imageLuma(255, 255, 255), 255);
}

}  // namespace
}  // namespace image_helpers_test
}  // namespace brelo::kx7
