#pragma once
// How a picture sits in its box: fit, alignment and the crop window. Shared
// by the image and stream preview components and the image cache.
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

#include "common/json_fwd.h"
#include "services/stream/image_fit.h"

namespace brelo {

enum class ImageAlignment {
  center,
  topLeft,
  topCenter,
  topRight,
  centerLeft,
  centerRight,
  bottomLeft,
  bottomCenter,
  bottomRight
};

// JSON texts (the value names).
QString imageFitName(ImageFit value);
QString imageAlignmentName(ImageAlignment value);
// Diagnostic texts, e.g. "ImageFit.cover".
QString imageFitText(ImageFit value);
QString imageAlignmentText(ImageAlignment value);

// None (nullptr or null) and unknown texts give the defaults; never raise.
ImageFit parseImageFit(const Json* value);
ImageAlignment parseImageAlignment(const Json* value);

// A crop window of the source image, each field a fraction of its size.
class ImageCrop {
 public:
  ImageCrop(double x, double y, double width, double height) : m_x(x), m_y(y), m_width(width), m_height(height) {}

  double x() const { return m_x; }
  double y() const { return m_y; }
  double width() const { return m_width; }
  double height() const { return m_height; }

  // Clamped into the unit square; none when the window is thinner than 0.0001.
  static std::optional<ImageCrop> normalize(double x, double y, double width, double height);
  // Never none: a window that does not normalise gives the full crop.
  static ImageCrop fromJson(const Json& map);
  Json toJson() const;

  // The whole image: stands for no crop at all.
  bool isFull() const;
  // Alignment factors (-1 left/top .. +1 right/bottom) that show the window.
  std::pair<double, double> alignForFactors() const;

  bool operator==(const ImageCrop& o) const {
    return m_x == o.m_x && m_y == o.m_y && m_width == o.m_width && m_height == o.m_height;
  }
  bool operator!=(const ImageCrop& o) const { return !(*this == o); }

 private:
  double m_x;
  double m_y;
  double m_width;
  double m_height;
};

size_t qHash(const ImageCrop& crop, size_t seed = 0) noexcept;

}  // namespace brelo
