#include "feature/devices/kx7/models/image_display.h"

#include <QHashFunctions>
#include <algorithm>
#include <cstring>

#include "common/json.h"
#include "feature/devices/kx7/models/component_json.h"
#include "feature/devices/kx7/models/component_keys.h"

namespace brelo {

namespace {

constexpr ImageFit kImageFits[] = {ImageFit::cover,     ImageFit::contain,   ImageFit::fill, ImageFit::fitWidth,
                                   ImageFit::fitHeight, ImageFit::scaleDown, ImageFit::none};
constexpr ImageAlignment kImageAlignments[] = {
    ImageAlignment::center,     ImageAlignment::topLeft,      ImageAlignment::topCenter,
    ImageAlignment::topRight,   ImageAlignment::centerLeft,   ImageAlignment::centerRight,
    ImageAlignment::bottomLeft, ImageAlignment::bottomCenter, ImageAlignment::bottomRight};

constexpr double kCropFullEpsilon = 0.000001;
constexpr double kCropMinSize = 0.0001;
constexpr double kCropAlignEpsilon = 0.999999999;

double imageClampUnit(double v) { return std::clamp(v, 0.0, 1.0); }

// Equal reals hash equally: -0.0 and 0.0 share one hash.
size_t imageCropFieldHash(double v, size_t seed) {
  if (v == 0.0) v = 0.0;
  quint64 bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return ::qHash(bits, seed);
}

}  // namespace

QString imageFitName(ImageFit value) {
  switch (value) {
    case ImageFit::cover: return QStringLiteral("cover");
    case ImageFit::contain: return QStringLiteral("contain");
    case ImageFit::fill: return QStringLiteral("fill");
    case ImageFit::fitWidth: return QStringLiteral("fitWidth");
    case ImageFit::fitHeight: return QStringLiteral("fitHeight");
    case ImageFit::scaleDown: return QStringLiteral("scaleDown");
    case ImageFit::none: return QStringLiteral("none");
  }
  return QStringLiteral("cover");
}

QString imageAlignmentName(ImageAlignment value) {
  switch (value) {
    case ImageAlignment::center: return QStringLiteral("center");
    case ImageAlignment::topLeft: return QStringLiteral("topLeft");
    case ImageAlignment::topCenter: return QStringLiteral("topCenter");
    case ImageAlignment::topRight: return QStringLiteral("topRight");
    case ImageAlignment::centerLeft: return QStringLiteral("centerLeft");
    case ImageAlignment::centerRight: return QStringLiteral("centerRight");
    case ImageAlignment::bottomLeft: return QStringLiteral("bottomLeft");
    case ImageAlignment::bottomCenter: return QStringLiteral("bottomCenter");
    case ImageAlignment::bottomRight: return QStringLiteral("bottomRight");
  }
  return QStringLiteral("center");
}

QString imageFitText(ImageFit value) { return QStringLiteral("ImageFit.") + imageFitName(value); }
QString imageAlignmentText(ImageAlignment value) {
  return QStringLiteral("ImageAlignment.") + imageAlignmentName(value);
}

ImageFit parseImageFit(const Json* value) {
  if (!value || value->is_null()) return ImageFit::cover;
  const QString text = component_json::textForm(*value);
  for (ImageFit fit : kImageFits)
    if (fit != ImageFit::cover && text == imageFitName(fit)) return fit;
  return ImageFit::cover;
}

ImageAlignment parseImageAlignment(const Json* value) {
  if (!value || value->is_null()) return ImageAlignment::center;
  const QString text = component_json::textForm(*value);
  for (ImageAlignment a : kImageAlignments)
    if (a != ImageAlignment::center && text == imageAlignmentName(a)) return a;
  return ImageAlignment::center;
}

std::optional<ImageCrop> ImageCrop::normalize(double x, double y, double width, double height) {
  x = imageClampUnit(x);
  y = imageClampUnit(y);
  width = imageClampUnit(width);
  height = imageClampUnit(height);
  if (x + width > 1.0) width = 1.0 - x;
  if (y + height > 1.0) height = 1.0 - y;
  // Written so that a NaN size also gives none.
  if (!(width >= kCropMinSize) || !(height >= kCropMinSize)) return std::nullopt;
  return ImageCrop(x, y, width, height);
}

ImageCrop ImageCrop::fromJson(const Json& map) {
  using namespace ComponentKeys;
  using component_json::numberOr;
  const auto crop = normalize(numberOr(map, kX, 0.0), numberOr(map, kY, 0.0), numberOr(map, kWidth, 1.0),
                              numberOr(map, kHeight, 1.0));
  return crop.value_or(ImageCrop(0.0, 0.0, 1.0, 1.0));
}

Json ImageCrop::toJson() const {
  using namespace ComponentKeys;
  Json m = Json::object();
  m[kX] = m_x;
  m[kY] = m_y;
  m[kWidth] = m_width;
  m[kHeight] = m_height;
  return m;
}

bool ImageCrop::isFull() const {
  return m_x <= kCropFullEpsilon && m_y <= kCropFullEpsilon && m_width >= 1.0 - kCropFullEpsilon &&
         m_height >= 1.0 - kCropFullEpsilon;
}

std::pair<double, double> ImageCrop::alignForFactors() const {
  const double h = m_width >= kCropAlignEpsilon ? 0.0 : 2.0 * m_x / (1.0 - m_width) - 1.0;
  const double v = m_height >= kCropAlignEpsilon ? 0.0 : 2.0 * m_y / (1.0 - m_height) - 1.0;
  return {std::clamp(h, -1.0, 1.0), std::clamp(v, -1.0, 1.0)};
}

size_t qHash(const ImageCrop& crop, size_t seed) noexcept {
  seed = imageCropFieldHash(crop.x(), seed);
  seed = imageCropFieldHash(crop.y(), seed);
  seed = imageCropFieldHash(crop.width(), seed);
  return imageCropFieldHash(crop.height(), seed);
}

}  // namespace brelo
