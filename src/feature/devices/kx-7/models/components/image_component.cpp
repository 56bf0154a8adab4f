#include "feature/devices/kx-7/models/components/image_component.h"

#include "common/json.h"
#include "feature/devices/kx-7/models/component_json.h"
#include "feature/devices/kx-7/models/component_keys.h"

namespace brelo {

using namespace component_json;
using namespace ComponentKeys;

namespace {

// Never fails: an integer or a truncated real gives its low 32 bits, anything
// else no tint.
std::optional<Argb> imageTintFromJson(const Json* v) {
  if (!v) return std::nullopt;
  qint64 value = 0;
  if (isInteger(*v))
    value = integerValue(*v);
  else if (v->is_number_float())
    value = truncateToInt64(v->get<double>());
  else
    return std::nullopt;
  return static_cast<Argb>(static_cast<quint64>(value) & 0xFFFFFFFFu);
}

std::optional<ImageCrop> imageCropFromJson(const Json& map) {
  if (const Json* nested = present(map, kCrop); nested && nested->is_object()) {
    const ImageCrop crop = ImageCrop::fromJson(*nested);
    return crop.isFull() ? std::nullopt : std::optional<ImageCrop>(crop);
  }
  const auto cx = optionalNumber(map, kCropX);
  const auto cy = optionalNumber(map, kCropY);
  const auto cw = optionalNumber(map, kCropWidth);
  const auto ch = optionalNumber(map, kCropHeight);
  if (!cx && !cy && !cw && !ch) return std::nullopt;
  const auto crop = ImageCrop::normalize(cx.value_or(0.0), cy.value_or(0.0), cw.value_or(1.0), ch.value_or(1.0));
  if (!crop || crop->isFull()) return std::nullopt;
  return crop;
}

}  // namespace

ImageComponent::ImageComponent(QString id, double x, double y, double width, double height, QString path,
                               bool locked_)
    : UIComponent(ComponentTypes::kImage, std::move(id), x, y, width, height),
      imagePath(std::move(path)),
      locked(locked_) {}

std::optional<ImageCrop> ImageComponent::activeCrop() const {
  if (!crop || crop->isFull()) return std::nullopt;
  return crop;
}

std::shared_ptr<ImageComponent> ImageComponent::copyWithLayout(const ImageLayoutChanges& c) const {
  auto out = std::make_shared<ImageComponent>(*this);
  if (c.x) out->x = *c.x;
  if (c.y) out->y = *c.y;
  if (c.width) out->width = *c.width;
  if (c.height) out->height = *c.height;
  if (c.zIndex) out->zIndex = *c.zIndex;
  if (c.imagePath) out->imagePath = *c.imagePath;
  if (c.imageSource) out->imageSource = *c.imageSource;
  if (c.fit) out->fit = *c.fit;
  if (c.alignment) out->alignment = *c.alignment;
  if (c.scale) out->scale = *c.scale;
  if (c.focalX) out->focalX = *c.focalX;
  if (c.focalY) out->focalY = *c.focalY;
  if (c.clearCrop)
    out->crop.reset();
  else if (c.crop)
    out->crop = c.crop;
  if (c.opacity) out->opacity = *c.opacity;
  if (c.grayscale) out->grayscale = *c.grayscale;
  if (c.clearTintColor)
    out->tintColor.reset();
  else if (c.tintColor)
    out->tintColor = c.tintColor;
  if (c.tintStrength) out->tintStrength = *c.tintStrength;
  if (c.borderRadius) out->borderRadius = *c.borderRadius;
  if (c.lockAspectRatio) out->lockAspectRatio = *c.lockAspectRatio;
  if (c.clearAspectRatio)
    out->aspectRatio.reset();
  else if (c.aspectRatio)
    out->aspectRatio = c.aspectRatio;
  if (c.locked) out->locked = *c.locked;
  return out;
}

std::shared_ptr<ImageComponent> ImageComponent::fromJson(const Json& map) {
  auto img = std::make_shared<ImageComponent>(requiredText(map, kId), requiredNumber(map, kX), requiredNumber(map, kY),
                                              requiredNumber(map, kWidth), requiredNumber(map, kHeight),
                                              textOr(map, kImagePath, QString()), false);
  img->readZIndexAndStyle(map);
  img->imageSource = parseImageSource(present(map, kImageSource), img->imagePath);
  img->fit = parseImageFit(present(map, kFit));
  img->alignment = parseImageAlignment(present(map, kAlignment));
  img->scale = numberOr(map, kScale, 1.0);
  img->focalX = numberOr(map, kFocalX, 0.5);
  img->focalY = numberOr(map, kFocalY, 0.5);
  img->opacity = numberOr(map, kOpacity, 1.0);
  img->tintStrength = numberOr(map, kTintStrength, 0.0);
  img->borderRadius = numberOr(map, kBorderRadius, 0.0);
  img->aspectRatio = optionalNumber(map, kAspectRatio);
  img->grayscale = boolOr(map, kGrayscale, false);
  img->lockAspectRatio = boolOr(map, kLockAspectRatio, false);
  img->locked = boolOr(map, kLocked, false);
  img->tintColor = imageTintFromJson(present(map, kTintColor));
  img->crop = imageCropFromJson(map);
  return img;
}

Json ImageComponent::toJson() const {
  Json m = commonJson();
  m[kImagePath] = imagePath.toStdString();
  m[kImageSource] = imageSourceName(imageSource).toStdString();
  m[kFit] = imageFitName(fit).toStdString();
  if (alignment != ImageAlignment::center) m[kAlignment] = imageAlignmentName(alignment).toStdString();
  if (scale != 1.0) m[kScale] = scale;
  if (focalX != 0.5) m[kFocalX] = focalX;
  if (focalY != 0.5) m[kFocalY] = focalY;
  if (const auto c = activeCrop()) m[kCrop] = c->toJson();
  if (opacity != 1.0) m[kOpacity] = opacity;
  if (grayscale) m[kGrayscale] = true;
  if (tintColor) m[kTintColor] = colorJson(tintColor);
  if (tintStrength > 0.0) m[kTintStrength] = tintStrength;
  if (borderRadius > 0.0) m[kBorderRadius] = borderRadius;
  if (lockAspectRatio) m[kLockAspectRatio] = true;
  if (aspectRatio) m[kAspectRatio] = *aspectRatio;
  if (locked) m[kLocked] = true;
  return m;
}

}  // namespace brelo
