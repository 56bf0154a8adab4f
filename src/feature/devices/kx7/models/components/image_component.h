#pragma once
// A picture on a layout page: an asset of the application or an online image.
#include <QString>
#include <memory>
#include <optional>

#include "feature/devices/kx7/models/image_display.h"
#include "feature/devices/kx7/models/image_source.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo {

// Arguments of ImageComponent::copyWithLayout; a clear flag wins over a value
// given in the same call.
struct ImageLayoutChanges {
  std::optional<double> x = std::nullopt;
  std::optional<double> y = std::nullopt;
  std::optional<double> width = std::nullopt;
  std::optional<double> height = std::nullopt;
  std::optional<qint64> zIndex = std::nullopt;
  std::optional<QString> imagePath = std::nullopt;
  std::optional<ImageSource> imageSource = std::nullopt;
  std::optional<ImageFit> fit = std::nullopt;
  std::optional<ImageAlignment> alignment = std::nullopt;
  std::optional<double> scale = std::nullopt;
  std::optional<double> focalX = std::nullopt;
  std::optional<double> focalY = std::nullopt;
  std::optional<ImageCrop> crop = std::nullopt;
  bool clearCrop = false;
  std::optional<double> opacity = std::nullopt;
  std::optional<bool> grayscale = std::nullopt;
  std::optional<Argb> tintColor = std::nullopt;
  bool clearTintColor = false;
  std::optional<double> tintStrength = std::nullopt;
  std::optional<double> borderRadius = std::nullopt;
  std::optional<bool> lockAspectRatio = std::nullopt;
  std::optional<double> aspectRatio = std::nullopt;
  bool clearAspectRatio = false;
  std::optional<bool> locked = std::nullopt;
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
