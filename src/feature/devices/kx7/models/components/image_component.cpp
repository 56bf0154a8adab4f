#include "feature/devices/kx7/models/components/image_component.h"

#include "common/json.h"
#include "feature/devices/kx7/models/component_json.h"
#include "feature/devices/kx7/models/component_keys.h"

namespace brelo {

namespace cj = component_json;
namespace ck = ComponentKeys;

namespace {

// Never fails: an integer or a truncated real gives its low 32 bits, anything
// else no tint.
std::optional<Argb> imageTintFromJson(const Json* v) {
  if (!v) return std::nullopt;
  qint64 value = 0;
  if (cj::isInteger(*v))
    value = cj::integerValue(*v);
  else if (v->is_number_float())
    value = cj::truncateToInt64(v->get<double>());
  else
    return std::nullopt;
  return static_cast<Argb>(static_cast<quint64>(value) & 0xFFFFFFFFu);
}

std::optional<ImageCrop> imageCropFromJson(const Json& map) {
  if (const Json* nested = cj::present(map, ck::kCrop); nested && nested->is_object()) {
    const ImageCrop crop = ImageCrop::fromJson(*nested);
    return crop.isFull() ? std::nullopt : std::optional<ImageCrop>(crop);
  }
  const auto cx = cj::optionalNumber(map, ck::kCropX);
  const auto cy = cj::optionalNumber(map, ck::kCropY);
  const auto cw = cj::optionalNumber(map, ck::kCropWidth);
  const auto ch = cj::optionalNumber(map, ck::kCropHeight);
  if (!cx && !cy && !cw && !ch) return std::nullopt;
  const auto crop = ImageCrop::normalize(cx.value_or(0.0), cy.value_or(0.0), cw.value_or(1.0), ch.value_or(1.0));
  if (!crop || crop->isFull()) return std::nullopt;
  return crop;
}

}  // namespace

ImageComponent::ImageComponent(QString id, double x, double y, double width, double height, QString path, bool locked_)
    : UIComponent(ComponentTypes::kImage, std::move(id), x, y, width, height),
      imagePath(std::move(path)),
      locked(locked_) {}

std::optional<ImageCrop> ImageComponent::activeCrop() const {
  if (!crop || crop->isFull()) return std::nullopt;
  return crop;
}

std::shared_ptr<ImageComponent> ImageComponent::copyWithLayout(const ImageLayoutChanges& c) const {
  auto out = std::make_shared<ImageComponent>(*this);
  applyBoxChanges(*out, c);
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
  applyFramingChanges(*out, c);
  return out;
}

std::shared_ptr<ImageComponent> ImageComponent::fromJson(const Json& map) {
  auto img = std::make_shared<ImageComponent>(cj::requiredText(map, ck::kId), cj::requiredNumber(map, ck::kX),
                                              cj::requiredNumber(map, ck::kY), cj::requiredNumber(map, ck::kWidth),
                                              cj::requiredNumber(map, ck::kHeight),
                                              cj::textOr(map, ck::kImagePath, QString()), false);
  img->readZIndexAndStyle(map);
  img->imageSource = parseImageSource(cj::present(map, ck::kImageSource), img->imagePath);
  img->fit = parseImageFit(cj::present(map, ck::kFit));
  img->alignment = parseImageAlignment(cj::present(map, ck::kAlignment));
  img->scale = cj::numberOr(map, ck::kScale, 1.0);
  img->focalX = cj::numberOr(map, ck::kFocalX, 0.5);
  img->focalY = cj::numberOr(map, ck::kFocalY, 0.5);
  img->opacity = cj::numberOr(map, ck::kOpacity, 1.0);
  img->tintStrength = cj::numberOr(map, ck::kTintStrength, 0.0);
  img->borderRadius = cj::numberOr(map, ck::kBorderRadius, 0.0);
  img->aspectRatio = cj::optionalNumber(map, ck::kAspectRatio);
  img->grayscale = cj::boolOr(map, ck::kGrayscale, false);
  img->lockAspectRatio = cj::boolOr(map, ck::kLockAspectRatio, false);
  img->locked = cj::boolOr(map, ck::kLocked, false);
  img->tintColor = imageTintFromJson(cj::present(map, ck::kTintColor));
  img->crop = imageCropFromJson(map);
  return img;
}

Json ImageComponent::toJson() const {
  Json m = commonJson();
  m[ck::kImagePath] = imagePath.toStdString();
  m[ck::kImageSource] = imageSourceName(imageSource).toStdString();
  m[ck::kFit] = imageFitName(fit).toStdString();
  if (alignment != ImageAlignment::center) m[ck::kAlignment] = imageAlignmentName(alignment).toStdString();
  if (scale != 1.0) m[ck::kScale] = scale;
  if (focalX != 0.5) m[ck::kFocalX] = focalX;
  if (focalY != 0.5) m[ck::kFocalY] = focalY;
  if (const auto c = activeCrop()) m[ck::kCrop] = c->toJson();
  if (opacity != 1.0) m[ck::kOpacity] = opacity;
  if (grayscale) m[ck::kGrayscale] = true;
  if (tintColor) m[ck::kTintColor] = cj::colorJson(tintColor);
  if (tintStrength > 0.0) m[ck::kTintStrength] = tintStrength;
  if (borderRadius > 0.0) m[ck::kBorderRadius] = borderRadius;
  if (lockAspectRatio) m[ck::kLockAspectRatio] = true;
  if (aspectRatio) m[ck::kAspectRatio] = *aspectRatio;
  if (locked) m[ck::kLocked] = true;
  return m;
}

}  // namespace brelo
