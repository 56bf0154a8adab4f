// The blur under a held stream frame: its spread is the one asked for, and
// flat parts of the picture keep their colour.
#include <gtest/gtest.h>

#include <cmath>

#include <QImage>

#include "widgets/stream/stream_preview_painting.h"

namespace brelo {
namespace stream_preview_painting_test {

namespace {

double spreadOf(const std::array<int, 3>& radii) {
  double variance = 0;
  for (int r : radii) variance += r * (r + 1) / 3.0;
  return std::sqrt(variance);
}

// Where the red channel of `row` crosses `level` between its two plateaus,
// to a fraction of a pixel.
double crossing(const QImage& image, int row, double level) {
  for (int x = 1; x < image.width(); ++x) {
    const double a = qRed(image.pixel(x - 1, row));
    const double b = qRed(image.pixel(x, row));
    if ((a - level) * (b - level) <= 0 && a != b) return x - 1 + (a - level) / (a - b);
  }
  return -1;
}

}  // namespace

TEST(HoldFrameBlur, ThreeBoxPassesComeWithinAFifthOfAPixelOfTheSpread) {
  for (const double sigma : {1.0, 2.0, 3.0, 5.0, 8.0, 12.5}) {
    SCOPED_TRACE(sigma);
    EXPECT_NEAR(spreadOf(blurBoxRadii(sigma)), sigma, 0.2);
  }
  EXPECT_EQ(blurBoxRadii(5.0), (std::array<int, 3>{4, 5, 5}));
}

TEST(HoldFrameBlur, AnEdgeSpreadsAsAGaussianOfSigmaFiveAndFlatPartsKeepTheirColour) {
  const QColor left(0xFF, 0xC0, 0x40), right(0x40, 0x80, 0xFF);
  QImage image(320, 120, QImage::Format_RGB32);
  image.fill(left);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 160; x < image.width(); ++x) image.setPixelColor(x, y, right);
  const QImage blurred = blurredImage(image, 5.0);
  ASSERT_EQ(blurred.size(), image.size());
  // A Gaussian of sigma s takes a step from 10 % to 90 % over 2.563 s; three
  // box passes of the same spread take a few per cent longer.
  const double from = left.red(), to = right.red();
  const double width = crossing(blurred, 60, from + 0.9 * (to - from)) - crossing(blurred, 60, from + 0.1 * (to - from));
  EXPECT_NEAR(width, 2.563 * 5.0, 0.08 * 2.563 * 5.0);
  // Far from the edge, and along it, nothing changes.
  EXPECT_EQ(blurred.pixelColor(40, 60), left);
  EXPECT_EQ(blurred.pixelColor(280, 5), right);
  EXPECT_EQ(qRed(blurred.pixel(150, 0)), qRed(blurred.pixel(150, 119)));
}

}  // namespace stream_preview_painting_test
}  // namespace brelo
