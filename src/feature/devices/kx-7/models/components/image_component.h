#pragma once
// A picture on a layout page: an asset of the application or an online image.
#include <memory>
#include <optional>

#include <QString>

#include "feature/devices/kx-7/models/image_display.h"
#include "feature/devices/kx-7/models/image_source.h"
#include "feature/devices/kx-7/models/ui_component.h"

namespace brelo {

// Arguments of ImageComponent::copyWithLayout; a clear flag wins over a value
// given in the same call.
struct ImageLayoutChanges {
  std::optional<double> x;
  std::optional<double> y;
  std::optional<double> width;
  std::optional<double> height;
  std::optional<qint64> zIndex;
  std::optional<QString> imagePath;
  std::optional<ImageSource> imageSource;
  std::optional<ImageFit> fit;
  std::optional<ImageAlignment> alignment;
  std::optional<double> scale;
  std::optional<double> focalX;
  std::optional<double> focalY;
  std::optional<ImageCrop> crop;
  bool clearCrop = false;
  std::optional<double> opacity;
  std::optional<bool> grayscale;
  std::optional<Argb> tintColor;
  bool clearTintColor = false;
  std::optional<double> tintStrength;
  std::optional<double> borderRadius;
  std::optional<bool> lockAspectRatio;
  std::optional<double> aspectRatio;
  bool clearAspectRatio = false;
  std::optional<bool> locked;
};

class ImageComponent : public UIComponent {
 public:
  ImageComponent(QString id, double x, double y, double width, double height, QString imagePath, bool locked);

  QString imagePath;
  ImageSource imageSource = ImageSource::online;
  ImageFit fit = ImageFit::cover;
  ImageAlignment alignment = ImageAlignment::center;
  double scale = 1.0;
  double focalX = 0.5;
  double focalY = 0.5;
  std::optional<ImageCrop> crop;  // stored as given; see activeCrop()
  double opacity = 1.0;
  bool grayscale = false;
  std::optional<Argb> tintColor;
  double tintStrength = 0.0;
  double borderRadius = 0.0;
  bool lockAspectRatio = false;
  std::optional<double> aspectRatio;
  bool locked;

  // The crop, or none when there is none or it covers the whole image.
  std::optional<ImageCrop> activeCrop() const;
  // A new component; the id and the style are always kept.
  std::shared_ptr<ImageComponent> copyWithLayout(const ImageLayoutChanges& changes = {}) const;

  static std::shared_ptr<ImageComponent> fromJson(const Json& map);
  Json toJson() const override;
};

}  // namespace brelo
