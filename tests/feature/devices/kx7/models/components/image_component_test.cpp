#include "feature/devices/kx7/models/components/image_component.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "component_test_util.h"

using namespace brelo;
using namespace brelo::test;

namespace image_component_test {

namespace {

const std::string kImg = commonOut("image");

class ImageGolden : public ::testing::TestWithParam<GoldenCase> {};
TEST_P(ImageGolden, ReadThenWrite) { checkGolden(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Image, ImageGolden,
    ::testing::Values(
        GoldenCase{"minimal", box("image"), kImg + R"(,"imagePath":"","imageSource":"online","fit":"cover"})"},
        GoldenCase{"httpsIsOnline", box("image", R"("imagePath":"https://h/x.png")"),
                   kImg + R"(,"imagePath":"https://h/x.png","imageSource":"online","fit":"cover"})"},
        GoldenCase{"assetName", box("image", R"("imagePath":"logo.png")"),
                   kImg + R"(,"imagePath":"logo.png","imageSource":"asset","fit":"cover"})"},
        GoldenCase{"upperSchemeIsAsset", box("image", R"("imagePath":"HTTPS://h/x.png")"),
                   kImg + R"(,"imagePath":"HTTPS://h/x.png","imageSource":"asset","fit":"cover"})"},
        GoldenCase{"storedSourceWins", box("image", R"("imagePath":"http://h","imageSource":"asset")"),
                   kImg + R"(,"imagePath":"http://h","imageSource":"asset","fit":"cover"})"},
        GoldenCase{"fitCaseFallsBack", box("image", R"("fit":"Cover","alignment":"middle")"),
                   kImg + R"(,"imagePath":"","imageSource":"online","fit":"cover"})"},
        GoldenCase{"fitAndAlignment", box("image", R"("fit":"scaleDown","alignment":"bottomRight")"),
                   kImg + R"(,"imagePath":"","imageSource":"online","fit":"scaleDown","alignment":"bottomRight"})"},
        GoldenCase{"fullCropDropped", box("image", R"("crop":{"x":0,"y":0,"width":1,"height":1})"),
                   kImg + R"(,"imagePath":"","imageSource":"online","fit":"cover"})"},
        GoldenCase{"cropNormalised", box("image", R"("crop":{"x":0.75,"width":0.5})"),
                   kImg + R"(,"imagePath":"","imageSource":"online","fit":"cover",)"
                          R"("crop":{"x":0.75,"y":0.0,"width":0.25,"height":1.0}})"},
        GoldenCase{"thinCropDropped", box("image", R"("crop":{"width":0.00005})"),
                   kImg + R"(,"imagePath":"","imageSource":"online","fit":"cover"})"},
        GoldenCase{"flatCropWidth", box("image", R"("cropWidth":0.5)"),
                   kImg + R"(,"imagePath":"","imageSource":"online","fit":"cover",)"
                          R"("crop":{"x":0.0,"y":0.0,"width":0.5,"height":1.0}})"},
        GoldenCase{"textCropUsesFlatKeys", box("image", R"("crop":"x","cropX":0.25)"),
                   kImg + R"(,"imagePath":"","imageSource":"online","fit":"cover",)"
                          R"("crop":{"x":0.25,"y":0.0,"width":0.75,"height":1.0}})"},
        GoldenCase{"cropInnerTextFails", box("image", R"("crop":{"x":"0"})"), "FAIL"},
        GoldenCase{"flatCropTextFails", box("image", R"("cropY":"0")"), "FAIL"},
        GoldenCase{"tintRed", box("image", R"("tintColor":4294901760)"),
                   kImg + R"(,"imagePath":"","imageSource":"online","fit":"cover","tintColor":4294901760})"},
        GoldenCase{"tintTextIgnored", box("image", R"("tintColor":"4294901760","tintStrength":0)"),
                   kImg + R"(,"imagePath":"","imageSource":"online","fit":"cover"})"},
        GoldenCase{"tintRealTruncated", box("image", R"("tintColor":-1.9)"),
                   kImg + R"(,"imagePath":"","imageSource":"online","fit":"cover","tintColor":4294967295})"},
        GoldenCase{"scaleTextFails", box("image", R"("scale":"2")"), "FAIL"},
        GoldenCase{"pathNumberFails", box("image", R"("imagePath":3)"), "FAIL"},
        GoldenCase{"lockedTextFails", box("image", R"("locked":"yes")"), "FAIL"},
        GoldenCase{"everything",
                   box("image", R"("imagePath":"a.png","imageSource":"online","fit":"none","alignment":"topLeft",)"
                                R"("scale":2,"focalX":0,"focalY":1,"crop":{"x":0.1,"y":0.2,"width":0.3,"height":0.4},)"
                                R"("opacity":0.5,"grayscale":true,"tintColor":1,"tintStrength":0.25,"borderRadius":6,)"
                                R"("lockAspectRatio":true,"aspectRatio":1.5,"locked":true,"unknown":1)"),
                   kImg + R"(,"imagePath":"a.png","imageSource":"online","fit":"none","alignment":"topLeft",)"
                          R"("scale":2.0,"focalX":0.0,"focalY":1.0,"crop":{"x":0.1,"y":0.2,"width":0.3,"height":0.4},)"
                          R"("opacity":0.5,"grayscale":true,"tintColor":1,"tintStrength":0.25,"borderRadius":6.0,)"
                          R"("lockAspectRatio":true,"aspectRatio":1.5,"locked":true})"}),
    goldenName);

TEST(ImageVocabulary, NetworkPathsAndSources) {
  EXPECT_TRUE(isNetworkImagePath(" HTTPS://h/x "));
  EXPECT_TRUE(isNetworkImagePath("http://h"));
  EXPECT_FALSE(isNetworkImagePath("ftp://h"));
  EXPECT_EQ(parseImageSource(nullptr, "  http://h  "), ImageSource::online);
  const Json five = 5;
  EXPECT_EQ(parseImageSource(&five, "a"), ImageSource::asset);
  EXPECT_EQ(imageFitText(ImageFit::cover), "ImageFit.cover");
  EXPECT_EQ(imageSourceText(ImageSource::asset), "ImageSource.asset");
}

TEST(ImageCrop, NormalizeEqualityAndAlignment) {
  const auto c = ImageCrop::normalize(-0.5, 0.2, 2, 0.9);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->x(), 0.0);
  EXPECT_DOUBLE_EQ(c->y(), 0.2);
  EXPECT_EQ(c->width(), 1.0);
  EXPECT_DOUBLE_EQ(c->height(), 0.8);
  EXPECT_FALSE(ImageCrop::normalize(0.5, 0, 0.00001, 1));
  EXPECT_FALSE(ImageCrop::normalize(1, 0, 1, 1));  // no width left at the right edge

  EXPECT_EQ(ImageCrop(0.0, 0, 1, 1), ImageCrop(-0.0, 0, 1, 1));
  EXPECT_EQ(qHash(ImageCrop(0.0, 0, 1, 1)), qHash(ImageCrop(-0.0, 0, 1, 1)));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_NE(ImageCrop(nan, 0, 1, 1), ImageCrop(nan, 0, 1, 1));
  EXPECT_FALSE(ImageCrop(nan, 0, 1, 1).isFull());
  EXPECT_TRUE(ImageCrop(0.0000005, 0, 0.9999995, 1).isFull());

  const auto [h, v] = ImageCrop(0.5, 0.0, 0.5, 1.0).alignForFactors();
  EXPECT_DOUBLE_EQ(h, 1.0);
  EXPECT_EQ(v, 0.0);
  const auto [h2, v2] = ImageCrop(0.25, 0.1, 0.5, 0.8).alignForFactors();
  EXPECT_NEAR(h2, 0.0, 1e-12);
  EXPECT_NEAR(v2, 0.0, 1e-12);
}

TEST(ImageComponent, DefaultsAndCopy) {
  ImageComponent img("i", 0, 0, 10, 10, "a.png", false);
  EXPECT_EQ(jsonEncodeUtf8(img.toJson()),
            R"({"id":"i","type":"image","x":0.0,"y":0.0,"width":10.0,"height":10.0,"zIndex":0,"style":null,)"
            R"("imagePath":"a.png","imageSource":"online","fit":"cover"})");
  img.tintColor = 0xFF00FF00u;
  img.aspectRatio = 2.0;
  img.style = Json::object({{"s", 1}});

  auto cleared = img.copyWithLayout({.x = 5.0,
                                     .crop = ImageCrop(0.1, 0.1, 0.5, 0.5),
                                     .clearCrop = true,
                                     .tintColor = 1u,
                                     .clearTintColor = true,
                                     .aspectRatio = 3.0,
                                     .clearAspectRatio = true});
  EXPECT_EQ(cleared->x, 5.0);
  EXPECT_FALSE(cleared->crop);
  EXPECT_FALSE(cleared->tintColor);
  EXPECT_FALSE(cleared->aspectRatio);
  EXPECT_EQ(cleared->id, "i");
  EXPECT_EQ(jsonEncodeUtf8(*cleared->style), R"({"s":1})");

  auto full = img.copyWithLayout({.crop = ImageCrop(0, 0, 1, 1), .locked = true});
  ASSERT_TRUE(full->crop);  // stored as given
  EXPECT_FALSE(full->activeCrop());
  EXPECT_TRUE(full->locked);
  EXPECT_EQ(full->toJson().count("crop"), 0u);

  auto odd = img.copyWithLayout({.crop = ImageCrop(0.5, 0.5, 0.9, 0.9)});  // not normalised
  EXPECT_EQ(odd->crop->width(), 0.9);
}

}  // namespace

}  // namespace image_component_test
