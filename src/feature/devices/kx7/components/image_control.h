#pragma once
// The image control's logic without any drawing: what a component shows
// (placeholder message, asset file or online address), where asset names
// resolve, how a picture or its crop window is framed into the box, the
// effect values after clamping, and the editor's aspect helpers. Decoding
// is the drawing side's job; the probe takes it as a function.
#include <chrono>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "feature/devices/kx7/models/components/image_component.h"

namespace brelo::kx7 {

namespace image_text {
inline constexpr const char* kNoImageUrl = "No image URL";
inline constexpr const char* kEnterHttpsUrl = "Enter https://\u2026 URL";
inline constexpr const char* kMissingAsset = "Missing asset";
inline constexpr const char* kFailedToLoadImage = "Failed to load image";
inline constexpr const char* kInvalidNetworkPath = "invalid network path";
inline constexpr const char* kNotCached = "Layout image not cached: ";
inline constexpr const char* kLogPrefix = "LayoutImage: ";
}  // namespace image_text

inline constexpr double kImageMinDimension = 20.0;
inline constexpr double kImageMinScale = 0.1;
inline constexpr double kImageMaxScale = 5.0;
inline constexpr std::chrono::milliseconds kImageProbeTimeout{8000};

struct ImageIntrinsicSize {
  double width = 0;
  double height = 0;
  bool operator==(const ImageIntrinsicSize&) const = default;
};

struct ImageAspectResizeResult {
  double width = 0;
  double height = 0;
  double x = 0;
  double y = 0;
  bool operator==(const ImageAspectResizeResult&) const = default;
};

// ---- editor helpers ----

// Exactly one of `width` and `height` is given; x and y of the result are 0.
ImageAspectResizeResult coupleImageDimensions(double aspectRatio, double currentHeight, double currentWidth,
                                              std::optional<double> width, std::optional<double> height);
// A corner drag under a fixed aspect ratio: the width drives, the corner
// opposite `corner` stays where it was.
ImageAspectResizeResult applyImageAspectLock(const QString& corner, double aspectRatio, double proposedHeight,
                                             double proposedWidth, double startHeight, double startWidth,
                                             double startX, double startY);

// ---- asset names ----

// The file of an asset image, only ever inside `root`: none for an empty
// name, an absolute path, a ".." segment or anything that normalises to a
// place outside the root. A refusal is logged.
std::optional<QString> resolveAssetImagePath(const QString& name, const QString& root);
// The same under the application's asset root.
std::optional<QString> resolveAssetImagePath(const QString& name);

// ---- what a component shows ----

struct ImageContentPlan {
  enum class Kind { fallback, asset, online };
  Kind kind = Kind::fallback;
  QString message;  // fallback
  QString path;     // the trimmed path (asset name or address)
};
ImageContentPlan imageContentPlan(const ImageComponent& component);

// ---- framing ----

// Source and destination sizes of one fit mode (the toolkit's box fit).
struct BoxFitSizes {
  QSizeF source;
  QSizeF destination;
};
BoxFitSizes applyBoxFit(ImageFit fit, QSizeF input, QSizeF output);
// Factors -1..1 on each axis of an alignment value.
QPointF alignmentFactors(ImageAlignment alignment);
// A rectangle of `size` placed inside `rect` at factors `align`.
QRectF inscribe(QPointF align, QSizeF size, const QRectF& rect);

// Which part of the picture is drawn where in the box.
struct ImageFrame {
  QRectF source;       // in picture pixels
  QRectF destination;  // in box coordinates
  bool isEmpty() const { return source.isEmpty() || destination.isEmpty(); }
};
// Without a crop the picture is fitted into the box; with one, only the
// crop window is, and nothing outside it is drawn.
ImageFrame frameImage(QSizeF natural, QSizeF box, ImageFit fit, ImageAlignment alignment,
                      const std::optional<ImageCrop>& crop);

// ---- effects ----

struct ImageEffects {
  std::optional<double> scale;  // clamped; none when "scale" is exactly 1
  QPointF scaleOrigin;          // in box coordinates
  bool grayscale = false;
  std::optional<Argb> tintColor;  // none unless a colour and a strength above 0
  double tintStrength = 0;
  double opacity = 1;
  double borderRadius = 0;
};
ImageEffects imageEffectsOf(const ImageComponent& component, QSizeF box);
// Rec. 709 luma of 0..255 channels.
int imageLuma(int red, int green, int blue);

// ---- decoding sources ----

// What to decode: a file on disk (an asset, or the cached copy of an
// online picture).
struct LayoutImageFile {
  QString filePath;
};
// Fails with std::logic_error "invalid network path" for an online source
// that is not an http or https address, "Layout image not cached: " + URL
// when the store could not make a copy, and "Missing asset" for an asset
// name that does not resolve.
QCoro::Task<LayoutImageFile> layoutImageProvider(QString path, ImageSource source);

// Decodes a file; the pixel size, or none when it does not decode.
using ImageSizeReader = std::function<std::optional<ImageIntrinsicSize>(const QString& filePath)>;
// The pixel size of a picture, or none on any problem or after `timeout`
// (which covers fetching an online picture into the cache). Never fails.
QCoro::Task<std::optional<ImageIntrinsicSize>> probeImageIntrinsicSize(
    QString path, ImageSource source, ImageSizeReader reader,
    std::chrono::milliseconds timeout = kImageProbeTimeout);

}  // namespace brelo::kx7
